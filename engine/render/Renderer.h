#pragma once
// Renderer: draws the current world's RenderScene with OpenGL 3.3 core.
//
// One frame, in order:
//   1. shadow map of the main light (every shadow-casting batch, depth only)
//   2. opaque meshes: lit by the main light and the ambient light, shadowed,
//      fogged; renderers sharing a mesh and a material form one instanced
//      draw call
//   3. particles, trails and 3D text, alpha-blended over the scene
//   4. the UI overlay's draw list, in its order, then its top list (notices)
//
// Needs a current GL context (OffscreenGl or the Window's) for its whole life.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/render/GlShader.h"
#include "engine/render/Image.h"
#include "engine/render/Mesh.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class World;
class Material;

struct RenderStats {
    int drawCalls = 0;        // every glDraw* of the frame, shadow pass included
    int shadowDrawCalls = 0;  // of which in the shadow pass
    int batches = 0;          // instanced mesh batches
    int instances = 0;        // mesh copies drawn
    long long triangles = 0;  // triangles submitted in the main pass
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // False when the shaders did not build; Error() says why.
    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }

    // Draws the world into framebuffer `fbo` (0 = the window's back buffer)
    // of `width` x `height` pixels.
    void Render(World& world, GLuint fbo, int width, int height);
    // Draws into the renderer's own framebuffer of that size (made or resized
    // as needed); ReadPixels then gives the image.
    void RenderOffscreen(World& world, int width, int height);
    // The pixels of the framebuffer last rendered to, top row first.
    Image ReadPixels() const;

    const RenderStats& Stats() const { return stats_; }
    int shadowMapSize = 2048;  // texels per side

private:
    struct GpuMesh;
    struct GpuTexture;
    struct Batch;
    struct InstanceData {
        float model[16];
        float color[4];
    };

    bool BuildShaders();
    GpuMesh& Upload(const std::shared_ptr<Mesh>& mesh);
    GLuint TextureFor(const UiTextureHandle& t);
    void PurgeCaches();
    void CollectBatches(World& world);
    void ShadowPass(const Matrix4& lightViewProj);
    void DrawBatches(const Matrix4& viewProj);
    void BindInstances(size_t firstInstance);
    void DrawParticles(const Matrix4& viewProj, const Vector3& camRight, const Vector3& camUp, const Vector3& camPos,
                       const Vector3& camForward);
    void DrawTrailsAndTexts(const Matrix4& viewProj, const Vector3& camPos, const Matrix4& camRotation);
    void DrawUi(World& world, int width, int height);
    void DrawColoredTriangles(const std::vector<float>& verts, const Matrix4& viewProj);

    bool ok_ = false;
    std::string error_;
    RenderStats stats_;

    GlShader lit_, depth_, particle_, colored_, ui_;
    GLuint instanceVbo_ = 0;
    GLuint particleVao_ = 0, particleQuadVbo_ = 0, particleInstVbo_ = 0;
    GLuint dynVao_ = 0, dynVbo_ = 0;   // trails and text: position + colour
    GLuint uiVao_ = 0, uiVbo_ = 0;
    GLuint whiteTex_ = 0;
    GLuint repeatSamplers_[2] = {0, 0};  // mesh textures: linear, nearest; both repeat
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowTexSize_ = 0;
    GLuint offFbo_ = 0, offColor_ = 0, offDepth_ = 0;
    int offW_ = 0, offH_ = 0;
    GLuint lastFbo_ = 0;
    int lastW_ = 0, lastH_ = 0;

    std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_;
    std::unordered_map<const UiTexture*, std::unique_ptr<GpuTexture>> textures_;
    std::vector<Batch> batches_;
    std::vector<InstanceData> instances_;
    std::vector<float> scratch_;
};

}  // namespace engine
