#pragma once
// A linked GLSL program with cached uniform locations. Needs a current GL
// context for its whole life.
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "engine/math/Math.h"

namespace engine {

class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // Compiles and links; on failure returns false with the driver's log in `error`.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string* error);
    void Use() const { glUseProgram(program_); }
    GLint Loc(const char* name);

    void Set(const char* name, int v) { glUniform1i(Loc(name), v); }
    void Set(const char* name, float v) { glUniform1f(Loc(name), v); }
    void Set(const char* name, const Vector2& v) { glUniform2f(Loc(name), v.x, v.y); }
    void Set(const char* name, const Vector3& v) { glUniform3f(Loc(name), v.x, v.y, v.z); }
    void Set(const char* name, const Color& c) { glUniform4f(Loc(name), c.r, c.g, c.b, c.a); }
    void Set(const char* name, const Matrix4& m) { glUniformMatrix4fv(Loc(name), 1, GL_FALSE, &m[0][0]); }

private:
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace engine
