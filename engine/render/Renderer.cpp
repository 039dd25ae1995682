/*
 * Draws a world with OpenGL: shadow map, lit meshes, blended effects, then UI. Render first
 * gathers the enabled mesh components into batches that share mesh, material and shadow flag, and
 * uploads their instance data into one buffer. ShadowPass and DrawBatches both walk those batches,
 * pointing the mesh's vertex array at the batch's range before the draw. Meshes and textures are
 * uploaded on demand and cached by address, with a weak pointer and a version number to detect
 * stale entries. Construction, drawing and destruction need the same current GL context, and the
 * constructor must have built the shaders before anything is drawn.
 */
#include "engine/render/Renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderScene.h"

namespace engine {

#include "engine/render/Shaders.inc"

// GL copy of one mesh. The weak pointer lets the cache notice that the mesh is gone without
// keeping it alive, and the destructor needs a current GL context.
struct Renderer::GpuMesh {
    std::weak_ptr<Mesh> source;
    // A fresh mesh has version 0, so this starting value makes the first Upload() copy the data.
    uint64_t version = ~0ull;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    ~GpuMesh() {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
    }
};

// GL copy of one texture, tracked by weak pointer and version in the same way as GpuMesh.
struct Renderer::GpuTexture {
    std::weak_ptr<UiTexture> source;
    uint64_t version = ~0ull;
    GLuint id = 0;
    ~GpuTexture() { glDeleteTextures(1, &id); }
};

// One instanced draw: `first` and `count` select a run of entries in instances_, counted in
// instances and not bytes.
struct Renderer::Batch {
    std::shared_ptr<Mesh> mesh;
    Material* material = nullptr;
    bool castShadows = true;
    size_t first = 0, count = 0;
};

namespace {

// glm stores the 16 floats column by column without gaps, which is why BindInstances can pass the
// matrix as four column attributes.
void PutMatrix(float* out, const Matrix4& m) { std::memcpy(out, &m[0][0], sizeof(float) * 16); }
void PutColor(float* out, const Color& a, const Color& b) {
    out[0] = a.r * b.r, out[1] = a.g * b.g, out[2] = a.b * b.b, out[3] = a.a * b.a;
}

}  // namespace

// When a shader fails to build, ok_ stays false, the buffers below are not created, and Render and
// RenderOffscreen return without drawing.
Renderer::Renderer() {
    ok_ = BuildShaders();
    if (!ok_) return;

    glGenBuffers(1, &instanceVbo_);

    // Particle corners and per-particle data.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    glGenBuffers(1, &particleQuadVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, particleQuadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &particleInstVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, particleInstVbo_);
    // Two vec4 attributes share a 32-byte record per particle: attribute 1 starts at byte 0 and
    // attribute 2 at byte 16. The divisor of 1 advances them once per particle, while the corner
    // in attribute 0 advances per vertex.
    for (GLuint a = 1; a <= 2; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                              reinterpret_cast<void*>(static_cast<uintptr_t>((a - 1) * 4 * sizeof(float))));
        glVertexAttribDivisor(a, 1);
    }

    // Position + colour triangles.
    glGenVertexArrays(1, &dynVao_);
    glBindVertexArray(dynVao_);
    glGenBuffers(1, &dynVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glEnableVertexAttribArray(0);
    // Seven floats per vertex, 28 bytes: position at byte 0, colour at byte 12. Code that fills
    // dynVbo_ must keep this layout.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));

    // UI: position, uv, colour.
    glGenVertexArrays(1, &uiVao_);
    glBindVertexArray(uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glEnableVertexAttribArray(0);
    // Eight floats per vertex, 32 bytes: position at byte 0, uv at byte 8, colour at byte 16.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);

    // A single white texel for TextureFor() to return when there is no usable image, so a valid
    // texture is bound even then.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTex_);
    glBindTexture(GL_TEXTURE_2D, whiteTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Mesh textures repeat, so a material's tiling shows the texture several
    // times across a surface; UI textures keep their own clamped parameters.
    glGenSamplers(2, repeatSamplers_);
    // A bound sampler object overrides the texture's own filter and wrap settings. Index 0 is
    // smooth and index 1 is nearest; DrawBatches picks by the same numbers.
    for (int i = 0; i < 2; ++i) {
        GLint filter = i == 0 ? GL_LINEAR : GL_NEAREST;
        glSamplerParameteri(repeatSamplers_[i], GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(repeatSamplers_[i], GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(repeatSamplers_[i], GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(repeatSamplers_[i], GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
}

Renderer::~Renderer() {
    glDeleteSamplers(2, repeatSamplers_);
    // Clearing the caches runs the GpuMesh and GpuTexture destructors, so the context must still
    // be current. The shadow and offscreen names may still be 0, which the GL delete calls ignore.
    meshes_.clear();
    textures_.clear();
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteVertexArrays(1, &particleVao_);
    glDeleteBuffers(1, &particleQuadVbo_);
    glDeleteBuffers(1, &particleInstVbo_);
    glDeleteVertexArrays(1, &dynVao_);
    glDeleteBuffers(1, &dynVbo_);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteBuffers(1, &uiVbo_);
    glDeleteTextures(1, &whiteTex_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTex_);
    glDeleteFramebuffers(1, &offFbo_);
    glDeleteRenderbuffers(1, &offColor_);
    glDeleteRenderbuffers(1, &offDepth_);
}

bool Renderer::BuildShaders() {
    // The chain stops at the first program that fails, so later ones are not built and error_ is
    // left to that failure.
    return lit_.Build("lit", kLitVs, kLitFs, &error_) && depth_.Build("depth", kDepthVs, kDepthFs, &error_) &&
           particle_.Build("particle", kParticleVs, kParticleFs, &error_) &&
           colored_.Build("colored", kColoredVs, kColoredFs, &error_) && ui_.Build("ui", kUiVs, kUiFs, &error_);
}

// Returns the GL copy of a mesh, creating it on first sight and refilling it when the version
// differs. It may change the bound vertex array and array buffer, so callers bind what they need
// after this call.
Renderer::GpuMesh& Renderer::Upload(const std::shared_ptr<Mesh>& mesh) {
    auto& slot = meshes_[mesh.get()];
    if (slot && slot->source.lock() != mesh) slot.reset();  // another mesh at a reused address
    if (!slot) {
        slot = std::make_unique<GpuMesh>();
        slot->source = mesh;
        glGenVertexArrays(1, &slot->vao);
        glGenBuffers(1, &slot->vbo);
        glGenBuffers(1, &slot->ibo);
        // The vertex array records the attribute layout and the index buffer bound while it is
        // active, so a draw later needs to bind just the vertex array.
        glBindVertexArray(slot->vao);
        glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->ibo);
        // Attributes 3 to 6 take the instance matrix columns and 7 the instance colour. They get
        // no pointer here: BindInstances must supply it before a draw, since the range differs per
        // batch.
        for (GLuint a = 3; a <= 7; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
    }
    if (slot->version != mesh->version) {
        // The index buffer binding belongs to the vertex array. Without this bind the index upload
        // below would go to whatever other vertex array is active, or fail.
        glBindVertexArray(slot->vao);
        glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Vertex)),
                     mesh->vertices.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                     mesh->indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        // Draws use this stored count, so it stays in step with the indices on the GPU even if the
        // mesh is edited without a version bump.
        slot->indexCount = static_cast<GLsizei>(mesh->indices.size());
        slot->version = mesh->version;
    }
    return *slot;
}

// Checks that the pixel data covers the stated size before GL reads it: a 64 x 32 image needs 2048
// bytes with one channel and 8192 otherwise. Images that fall short, or a null handle, give the
// white texture. The returned texture is not necessarily bound.
GLuint Renderer::TextureFor(const UiTextureHandle& t) {
    if (!t || t->width <= 0 || t->height <= 0 ||
        t->pixels.size() < static_cast<size_t>(t->width) * t->height * (t->channels == 1 ? 1 : 4))
        return whiteTex_;
    auto& slot = textures_[t.get()];
    if (slot && slot->source.lock() != t) slot.reset();
    if (!slot) {
        slot = std::make_unique<GpuTexture>();
        slot->source = t;
        glGenTextures(1, &slot->id);
    }
    if (slot->version != t->version) {
        glBindTexture(GL_TEXTURE_2D, slot->id);
        // Rows are tightly packed. With GL's default alignment of 4, a one-channel image 5 pixels
        // wide would be read as 8 bytes per row and come out skewed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (t->channels == 1) {
            // Coverage: white with the byte as alpha.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t->width, t->height, 0, GL_RED, GL_UNSIGNED_BYTE, t->pixels.data());
            GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         t->pixels.data());
        }
        // Filtering is set during an upload, so a change of `smooth` takes effect here with the
        // next version change.
        GLint filter = t->smooth ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        slot->version = t->version;
    }
    return slot->id;
}

// Drops GL copies whose mesh or texture no longer exists. Erasing an entry deletes its GL objects,
// so this too needs the context; Render runs it before drawing, when no batch refers to the cache.
void Renderer::PurgeCaches() {
    for (auto it = meshes_.begin(); it != meshes_.end();)
        it = it->second->source.expired() ? meshes_.erase(it) : std::next(it);
    for (auto it = textures_.begin(); it != textures_.end();)
        it = it->second->source.expired() ? textures_.erase(it) : std::next(it);
}

// Sorts visible meshes into groups, then lays the groups end to end in instances_. Red box, red
// sphere, red box, sharing one material and shadow flag, give two batches: boxes with first 0,
// count 2, and the sphere with first 2, count 1.
void Renderer::CollectBatches(World& world) {
    RenderScene& rs = world.Service<RenderScene>();
    batches_.clear();
    instances_.clear();
    // Group by (mesh, material, shadow flag), in order of first appearance.
    struct Group {
        std::shared_ptr<Mesh> mesh;
        Material* material;
        bool shadows;
        std::vector<InstanceData> items;
    };
    // Kept between frames so the item vectors reuse their memory. Entries from `used` onward are
    // leftovers of earlier frames and must not be matched. A reference from groupFor lasts until
    // the next call, which may grow the vector.
    static thread_local std::vector<Group> groups;
    for (auto& g : groups) g.items.clear();
    size_t used = 0;
    auto groupFor = [&](const std::shared_ptr<Mesh>& mesh, Material* mat, bool shadows) -> Group& {
        // Linear search: the cost grows with renderers times distinct groups, so many own
        // materials make collecting slower as well as drawing.
        for (size_t i = 0; i < used; ++i)
            if (groups[i].mesh == mesh && groups[i].material == mat && groups[i].shadows == shadows) return groups[i];
        if (used == groups.size()) groups.emplace_back();
        Group& g = groups[used++];
        g.mesh = mesh;
        g.material = mat;
        g.shadows = shadows;
        return g;
    };
    for (MeshRenderer* r : rs.meshRenderers.Items()) {
        auto mesh = r->DrawnMesh();
        if (!mesh || mesh->indices.empty()) continue;
        Group& g = groupFor(mesh, r->DrawnMaterial(), r->castShadows);
        InstanceData d;
        PutMatrix(d.model, r->transform()->localToWorldMatrix());
        PutColor(d.color, r->color, Color::White());
        g.items.push_back(d);
    }
    for (MeshInstances* mi : rs.meshInstances.Items()) {
        auto mesh = mi->DrawnMesh();
        // Locals() may build the grid here. Colors() then returns one colour per matrix, so
        // indexing both with i is in range.
        const auto& locals = mi->Locals();
        const auto& colors = mi->Colors();
        if (!mesh || locals.empty()) continue;
        Group& g = groupFor(mesh, mi->DrawnMaterial(), mi->castShadows);
        const Matrix4& parent = mi->transform()->localToWorldMatrix();
        g.items.reserve(g.items.size() + locals.size());
        for (size_t i = 0; i < locals.size(); ++i) {
            InstanceData d;
            // The copy's local matrix applies first, then the object's transform, so moving the
            // object moves its copies.
            PutMatrix(d.model, parent * locals[i]);
            PutColor(d.color, colors[i], Color::White());
            g.items.push_back(d);
        }
    }
    // A group can gain items until both loops above are done, so contiguous ranges can be assigned
    // only now.
    for (size_t i = 0; i < used; ++i) {
        Group& g = groups[i];
        if (g.items.empty()) continue;
        Batch b;
        b.mesh = g.mesh;
        b.material = g.material;
        b.castShadows = g.shadows;
        b.first = instances_.size();
        b.count = g.items.size();
        instances_.insert(instances_.end(), g.items.begin(), g.items.end());
        batches_.push_back(std::move(b));
    }
    for (size_t i = 0; i < used; ++i) groups[i].mesh.reset();  // do not keep meshes alive between frames
    // One upload serves both the shadow and the lit pass; glBufferData replaces the old contents,
    // so last frame's ranges are void.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(InstanceData)),
                 instances_.data(), GL_STREAM_DRAW);
}

// Points the instance attributes of the bound vertex array at the instance numbered `first`, so
// the caller must bind the mesh's array beforehand. The matrix columns lie 16 bytes apart from the
// start of the record, which requires `model` to be the first member of InstanceData.
void Renderer::BindInstances(size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    size_t base = first * sizeof(InstanceData);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
}

// Renders the depth of shadow-casting batches as seen from the light. It leaves its own
// framebuffer and viewport set and culling off, which Render sets again afterwards.
void Renderer::ShadowPass(const Matrix4& lightViewProj) {
    // The texture is made on first use and reallocated when shadowMapSize changes; the names are
    // kept.
    if (shadowTexSize_ != shadowMapSize) {
        if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
        if (!shadowTex_) glGenTextures(1, &shadowTex_);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize, shadowMapSize, 0, GL_DEPTH_COMPONENT,
                     GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With compare mode on, sampling yields the result of a depth test against a reference
        // value, not the stored depth, so the shader must read it through a shadow sampler.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        // The framebuffer has depth and no colour attachment. These two settings are stored in the
        // framebuffer, so once is enough.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        shadowTexSize_ = shadowMapSize;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowMapSize, shadowMapSize);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // glClear obeys the depth mask, so writing must be on before the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, so that surfaces do not shadow
    // themselves through rounding.
    glPolygonOffset(1.5f, 3.f);
    glDisable(GL_CULL_FACE);  // thin and open meshes cast too
    depth_.Use();
    depth_.Set("uLightViewProj", lightViewProj);
    for (const Batch& b : batches_) {
        if (!b.castShadows) continue;
        GpuMesh& gm = Upload(b.mesh);
        glBindVertexArray(gm.vao);
        BindInstances(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
        ++stats_.drawCalls;
        ++stats_.shadowDrawCalls;
    }
    // Left on, the offset would also shift the depths of the lit pass.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Draws the batches into the bound framebuffer. Render must have set the light, fog, shadow and
// camera uniforms already; here just the per-material values change.
void Renderer::DrawBatches(const Matrix4& viewProj) {
    lit_.Use();
    lit_.Set("uViewProj", viewProj);
    for (const Batch& b : batches_) {
        Material* m = b.material;
        GpuMesh& gm = Upload(b.mesh);
        UiTextureHandle tex = m->MainTexture();
        lit_.Set("uColor", m->color);
        lit_.Set("uEmission", m->emission);
        lit_.Set("uGloss", m->glossiness);
        lit_.Set("uUnlit", m->unlit ? 1 : 0);
        lit_.Set("uHasTex", tex ? 1 : 0);
        lit_.Set("uMainTexScale", m->mainTextureScale);
        // The unit is chosen before TextureFor() because an upload binds its texture on whichever
        // unit is active, and unit 1 holds the shadow map.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(tex));
        // Pixel-art textures with `smooth` off get the nearest sampler; others, and untextured
        // materials, get the linear one.
        glBindSampler(0, repeatSamplers_[tex && !tex->smooth ? 1 : 0]);
        glBindVertexArray(gm.vao);
        BindInstances(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
        ++stats_.drawCalls;
        ++stats_.batches;
        stats_.instances += static_cast<int>(b.count);
        // A box of 36 indices drawn 50 times counts 36 / 3 * 50 = 600 triangles; the wide type
        // leaves room for large crowds.
        stats_.triangles += static_cast<long long>(gm.indexCount / 3) * static_cast<long long>(b.count);
    }
    // A sampler left on unit 0 would override the clamped settings of textures drawn there later.
    glBindSampler(0, 0);
}

// Draws one frame into `fbo`. The meshes come from `world`, but camera, light and settings come
// from the current world through main(), so the two should be the same. The framebuffer, size and
// statistics are remembered for the caller and ReadPixels().
void Renderer::Render(World& world, GLuint fbo, int width, int height) {
    stats_ = {};
    lastFbo_ = fbo;
    lastW_ = width;
    lastH_ = height;
    // Set before the early return, so screen positions and UI layout get the size even when
    // nothing can be drawn.
    world.Service<UiOverlay>().screenSize = {float(width), float(height)};
    if (!ok_ || width <= 0 || height <= 0) return;
    PurgeCaches();

    Camera* cam = Camera::main();
    Color clear = cam ? cam->backgroundColor : Color(0.1f, 0.1f, 0.12f, 1);
    CollectBatches(world);

    if (cam) {
        float aspect = float(width) / float(height);
        Matrix4 view = cam->ViewMatrix(), proj = cam->ProjectionMatrix(aspect);
        Matrix4 viewProj = proj * view;
        Transform* ct = cam->transform();
        Vector3 camPos = ct->position(), camFwd = ct->forward();

        Light* light = Light::main();
        RenderSettings* settings = RenderSettings::main();
        // A local object that is never enabled: its field initialisers supply the ambient light
        // and the absence of fog when the scene has no settings.
        RenderSettings defaults;
        const RenderSettings& rs = settings ? *settings : defaults;
        // Without a light the direction is a fixed slant and the colour is black, leaving the
        // ambient term and emission to light the scene.
        Vector3 lightDir = light ? glm::normalize(light->transform()->forward()) : glm::normalize(Vector3(0.3f, -1, 0.5f));
        Vector3 lightColor = light ? Vector3(light->color.r, light->color.g, light->color.b) * light->intensity
                                   : Vector3(0);
        bool shadows = light && light->shadows && light->shadowStrength > 0 && !batches_.empty();

        Matrix4 lightViewProj(1.f);
        if (shadows) {
            // An orthographic box around the part of the view nearest the camera.
            float reach = std::max(light->shadowDistance, 1.f);
            // With shadowDistance 60 the box is centred 27 m ahead of the camera and reaches 36 m
            // to each side. The light's eye sits 120 m back and the depth range ends at 240 m, so
            // casters between the light and the view are included.
            Vector3 centre = camPos + camFwd * (reach * 0.45f);
            // lookAt needs an up vector that is not parallel to the view direction; a light
            // shining almost straight down would break with the usual one.
            Vector3 up = std::abs(lightDir.y) > 0.99f ? math::Forward : math::Up;
            Matrix4 lv = glm::lookAtLH(centre - lightDir * reach * 2.f, centre, up);
            float half = reach * 0.6f;
            Matrix4 lp = glm::orthoLH_NO(-half, half, -half, half, 0.1f, reach * 4.f);
            lightViewProj = lp * lv;
            ShadowPass(lightViewProj);
        }

        // The shadow pass may have left its own framebuffer and viewport active.
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, width, height);
        glClearColor(clear.r, clear.g, clear.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);  // left-handed: front faces wind clockwise on screen
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);

        lit_.Use();
        lit_.Set("uLightViewProj", lightViewProj);
        lit_.Set("uLightDir", lightDir);
        lit_.Set("uLightColor", lightColor);
        lit_.Set("uAmbient", Vector3(rs.ambientLight.r, rs.ambientLight.g, rs.ambientLight.b));
        lit_.Set("uShadows", shadows ? 1 : 0);
        lit_.Set("uShadowStrength", light ? math::Clamp01(light->shadowStrength) : 0.f);
        lit_.Set("uShadowTexel", 1.f / float(std::max(shadowMapSize, 1)));
        lit_.Set("uCamPos", camPos);
        lit_.Set("uFog", rs.fog ? 1 : 0);
        lit_.Set("uFogColor", Vector3(rs.fogColor.r, rs.fogColor.g, rs.fogColor.b));
        lit_.Set("uFogRange", Vector2(rs.fogStartDistance, rs.fogEndDistance));
        // Sampler uniforms hold texture unit numbers: surface texture on unit 0, shadow map on
        // unit 1.
        lit_.Set("uTex", 0);
        lit_.Set("uShadowMap", 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadows ? shadowTex_ : 0);
        glActiveTexture(GL_TEXTURE0);
        DrawBatches(viewProj);
        // The shadow map is a render target again next frame, so it is released from the unit it
        // was sampled on.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);

        // Blended effects: depth tested, not written.
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Alpha has its own factors so that an opaque target stays opaque: source alpha 0.5 over 1
        // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        Matrix4 camRot = glm::mat4_cast(ct->rotation());
        DrawParticles(viewProj, ct->right(), ct->up(), camPos, camFwd);
        DrawTrailsAndTexts(viewProj, camPos, camRot);
        // The depth clear of the next frame has an effect only while depth writing is on.
        glDepthMask(GL_TRUE);
    } else {
        // Without a camera the target is still cleared, so the UI below does not land on an old
        // image.
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, width, height);
        glClearColor(clear.r, clear.g, clear.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Comes last so the UI covers the scene, with or without a camera.
    DrawUi(world, width, height);
    glBindVertexArray(0);
}

// Renders into a framebuffer owned by the renderer, for use without a window. Sizes below 1 are
// raised to 1.
void Renderer::RenderOffscreen(World& world, int width, int height) {
    if (!ok_) return;
    width = std::max(width, 1);
    height = std::max(height, 1);
    // The names are generated once; storage is reallocated when the size differs and otherwise
    // reused.
    if (!offFbo_ || offW_ != width || offH_ != height) {
        if (!offFbo_) {
            glGenFramebuffers(1, &offFbo_);
            glGenRenderbuffers(1, &offColor_);
            glGenRenderbuffers(1, &offDepth_);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, offColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, offDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, offFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, offColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, offDepth_);
        // A failure here turns the renderer off for good, with the reason in error_. The size is
        // recorded after this check, so it describes a complete framebuffer.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            error_ = "the offscreen framebuffer is incomplete";
            ok_ = false;
            return;
        }
        offW_ = width;
        offH_ = height;
    }
    Render(world, offFbo_, width, height);
}

// Copies the target of the last Render() call, or gives an empty image if there was none with a
// positive size. For a window this must happen before the buffers are swapped, since the back
// buffer is undefined afterwards.
Image Renderer::ReadPixels() const {
    Image img;
    if (lastW_ <= 0 || lastH_ <= 0) return img;
    img.width = lastW_;
    img.height = lastH_;
    img.rgba.resize(static_cast<size_t>(lastW_) * lastH_ * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, lastFbo_);
    if (lastFbo_ == 0) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, lastW_, lastH_, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // GL rows go bottom to top; images top to bottom.
    size_t row = static_cast<size_t>(lastW_) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in: with 5 rows, 0 trades with 4 and 1 with 3, and the middle
    // row stays.
    for (int y = 0; y < lastH_ / 2; ++y) {
        uint8_t* a = &img.rgba[y * row];
        uint8_t* b = &img.rgba[(lastH_ - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;  // screenshots are opaque
    return img;
}

}  // namespace engine
