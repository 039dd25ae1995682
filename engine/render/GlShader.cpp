/*
 * Turns a vertex and a fragment source into one GL program and looks up its uniforms by name.
 * Build must succeed before Loc or Set is of use, and Use must come before Set, because glUniform
 * calls write to the program in use.
 */
#include "engine/render/GlShader.h"

#include <vector>

namespace engine {

namespace {
GLuint Compile(GLenum kind, const char* src, std::string* log) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
        // The log length may be 0; one zeroed byte keeps text.data() a valid empty string.
        std::vector<char> text(static_cast<size_t>(std::max(n, 1)));
        glGetShaderInfoLog(s, n, nullptr, text.data());
        *log = text.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GlShader::~GlShader() {
    if (program_) glDeleteProgram(program_);
}

bool GlShader::Build(const char* name, const char* vs, const char* fs, std::string* error) {
    std::string log;
    GLuint v = Compile(GL_VERTEX_SHADER, vs, &log);
    if (!v) {
        if (error) *error = std::string(name) + " vertex shader: " + log;
        return false;
    }
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, &log);
    if (!f) {
        glDeleteShader(v);
        if (error) *error = std::string(name) + " fragment shader: " + log;
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, v);
    glAttachShader(program_, f);
    glLinkProgram(program_);
    // Still attached, the shaders are only marked for deletion here and go away with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &n);
        std::vector<char> text(static_cast<size_t>(std::max(n, 1)));
        glGetProgramInfoLog(program_, n, nullptr, text.data());
        if (error) *error = std::string(name) + " link: " + text.data();
        glDeleteProgram(program_);
        // Keeps the destructor from deleting the same program again.
        program_ = 0;
        return false;
    }
    return true;
}

GLint GlShader::Loc(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    // A name the program lacks gives -1, which is cached too; glUniform calls ignore location -1,
    // so setting an unused uniform does nothing.
    GLint l = glGetUniformLocation(program_, name);
    locations_.emplace(name, l);
    return l;
}

}  // namespace engine
