/*
 * Connects the render components to the current world's RenderScene: enabling one adds it to its
 * list, disabling one takes it out, and the static main() lookups read those lists. The rest
 * answers what the renderer asks each frame: which material to draw with, where the copies of a
 * MeshInstances stand, and the camera's matrices. Grid copies are laid out lazily, on the first
 * request or after a change marks them stale. The enable and disable hooks need a current world,
 * while the main() lookups return null without one.
 */
#include "engine/render/RenderComponents.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Effects.h"
#include "engine/render/RenderScene.h"
#include "engine/render/UiDrawList.h"

namespace engine {

namespace {

// The material of renderers that name none. Made once and kept for the life
// of the process (it belongs to no world and no file).
Material* DefaultMaterial() {
    static Material* m = [] {
        auto* mat = new Material();
        mat->SetName("Default");
        return mat;
    }();
    return m;
}

// Numbers rise for the life of the process, so a camera that is disabled and enabled again ranks
// behind its equals in Camera::main().
int NextEnableOrder() {
    static int order = 0;
    return ++order;
}

// Small reproducible generator for grid jitter and palette picks; keeps the
// game's own random sequence untouched.
struct Lcg {
    uint32_t s;
    float Next01() {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1u << 24);
    }
};

}  // namespace

// ---- MeshRenderer ----

Material* MeshRenderer::material() {
    // Cloning keeps edits away from the shared or default material. From then on DrawnMaterial()
    // prefers the copy, so a later change of sharedMaterial no longer shows.
    if (!own_) {
        const Material* from = sharedMaterial.Get() ? sharedMaterial.Get() : DefaultMaterial();
        own_ = from->Clone();
        own_->SetName(from->name() + " (Instance)");
    }
    return own_.get();
}

Material* MeshRenderer::DrawnMaterial() const {
    if (own_) return own_.get();
    if (Material* m = sharedMaterial.Get()) return m;
    return DefaultMaterial();
}

// The list keeps the address of listIndex_ and rewrites it when another member's removal moves
// this one, so the component must stay at its address while listed.
void MeshRenderer::OnEnable() { World::Current()->Service<RenderScene>().meshRenderers.Add(this, listIndex_); }
void MeshRenderer::OnDisable() { World::Current()->Service<RenderScene>().meshRenderers.Remove(listIndex_); }

// ---- MeshInstances ----

void MeshInstances::SetInstances(std::vector<Matrix4> locals, std::vector<Color> cols) {
    // The resize also drops surplus colours, so both vectors have the same length, which
    // CollectBatches relies on. With fromCode_ set, a change of count no longer rebuilds the grid.
    locals_ = std::move(locals);
    instanceColors_ = std::move(cols);
    instanceColors_.resize(locals_.size(), Color::White());
    fromCode_ = true;
    dirty_ = false;
}

// Fills rows along x and centres the full grid on the origin. With count 7, columns 3 and spacing
// 1 there are (7 + 2) / 3 = 3 rows; copy 6 has c = 0, r = 2 and lands at x = -1, z = 1. A short
// last row starts at the left edge and is not centred by itself.
void MeshInstances::BuildGrid() {
    locals_.clear();
    instanceColors_.clear();
    int n = std::max(count, 0);
    int cols = std::max(columns, 1);
    int rows = (n + cols - 1) / cols;
    // Separate streams, so the layout does not change with the palette.
    Lcg rng{static_cast<uint32_t>(seed) * 2654435761u + 1u};
    Lcg pick{static_cast<uint32_t>(seed) * 40503u + 17u};
    float width = (cols - 1) * spacing.x, depthZ = (std::max(rows, 1) - 1) * spacing.y;
    locals_.reserve(n);
    instanceColors_.reserve(n);
    for (int i = 0; i < n; ++i) {
        int c = i % cols, r = i / cols;
        Vector3 p{c * spacing.x - width * 0.5f, 0, r * spacing.y - depthZ * 0.5f};
        if (jitter > 0) {
            p.x += (rng.Next01() * 2 - 1) * jitter;
            p.z += (rng.Next01() * 2 - 1) * jitter;
        }
        // Translate first, then scale: the scale then acts on the mesh alone and leaves position
        // and offset in unscaled units.
        Matrix4 m = glm::translate(Matrix4(1.f), p + offset);
        m = glm::scale(m, scale);
        locals_.push_back(m);
        Color col = Color::White();
        if (!colors.empty()) col = colors[static_cast<size_t>(pick.Next01() * colors.size()) % colors.size()];
        instanceColors_.push_back(col);
    }
    builtCount_ = n;
    dirty_ = false;
}

const std::vector<Matrix4>& MeshInstances::Locals() {
    // A changed count is noticed here; a change to another layout field shows after RebuildGrid().
    if (!fromCode_ && (dirty_ || builtCount_ != count)) BuildGrid();
    return locals_;
}

const std::vector<Color>& MeshInstances::Colors() {
    // Brings the grid up to date first, so the colours match the matrices in number and order.
    Locals();
    return instanceColors_;
}

Material* MeshInstances::DrawnMaterial() const {
    if (Material* m = sharedMaterial.Get()) return m;
    return DefaultMaterial();
}

void MeshInstances::OnEnable() { World::Current()->Service<RenderScene>().meshInstances.Add(this, listIndex_); }
void MeshInstances::OnDisable() { World::Current()->Service<RenderScene>().meshInstances.Remove(listIndex_); }

// ---- Camera ----

Camera* Camera::main() {
    // The list order shifts on removals, so ties in depth are settled by enableOrder_ and not by
    // position.
    RenderScene* rs = RenderScene::Current();
    if (!rs) return nullptr;
    Camera* best = nullptr;
    for (Camera* c : rs->cameras.Items())
        if (!best || c->depth > best->depth || (c->depth == best->depth && c->enableOrder_ < best->enableOrder_))
            best = c;
    return best;
}

Matrix4 Camera::ViewMatrix() const {
    Transform* t = transform();
    Vector3 eye = t->position();
    return glm::lookAtLH(eye, eye + t->forward(), t->up());
}

Matrix4 Camera::ProjectionMatrix(float aspect) const {
    // Clamps keep the matrix finite for bad designer values: near 0.3 with far 0.1 gives a far
    // plane of 0.3003.
    float nearPlane = std::max(nearClipPlane, 1e-4f);
    float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    return glm::perspectiveLH_NO(glm::radians(math::Clamp(fieldOfView, 1.f, 179.f)), std::max(aspect, 1e-4f),
                                 nearPlane, farPlane);
}

// On a 1280 x 720 screen, ndc (0.5, 0.5) maps to pixel (960, 180). Behind the camera w is negative
// and mirrors x and y, so callers should check z before using them.
Vector3 Camera::WorldToScreenPoint(const Vector3& world, Vector2 screen) const {
    Vector4 view = ViewMatrix() * Vector4(world, 1);
    Vector4 clip = ProjectionMatrix(screen.x / std::max(screen.y, 1.f)) * view;
    // A point in the camera's own plane has w near 0 and no screen position; this avoids the
    // division.
    if (std::abs(clip.w) < 1e-6f) return {0, 0, view.z};
    Vector3 ndc = Vector3(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    World* w = World::Current();
    // Renderer::Render writes this size at the start of a frame.
    Vector2 screen = w ? w->Service<UiOverlay>().screenSize : Vector2{1280, 720};
    return WorldToScreenPoint(world, screen);
}

void Camera::OnEnable() {
    enableOrder_ = NextEnableOrder();
    World::Current()->Service<RenderScene>().cameras.Add(this, listIndex_);
}
void Camera::OnDisable() { World::Current()->Service<RenderScene>().cameras.Remove(listIndex_); }

// ---- Light and RenderSettings ----

Light* Light::main() {
    RenderScene* rs = RenderScene::Current();
    return rs && !rs->lights.Items().empty() ? rs->lights.Items().front() : nullptr;
}
void Light::OnEnable() { World::Current()->Service<RenderScene>().lights.Add(this, listIndex_); }
void Light::OnDisable() { World::Current()->Service<RenderScene>().lights.Remove(listIndex_); }

RenderSettings* RenderSettings::main() {
    RenderScene* rs = RenderScene::Current();
    return rs && !rs->settings.Items().empty() ? rs->settings.Items().front() : nullptr;
}
void RenderSettings::OnEnable() { World::Current()->Service<RenderScene>().settings.Add(this, listIndex_); }
void RenderSettings::OnDisable() { World::Current()->Service<RenderScene>().settings.Remove(listIndex_); }

void RegisterRenderTypes() {
    if (TypeRegistry::Find("MeshRenderer")) return;  // registered already
    TypeRegistry::Register<Material>("Material");
    TypeRegistry::Register<MeshRenderer>("MeshRenderer");
    TypeRegistry::Register<MeshInstances>("MeshInstances");
    TypeRegistry::Register<Camera>("Camera");
    TypeRegistry::Register<Light>("Light");
    TypeRegistry::Register<RenderSettings>("RenderSettings");
    TypeRegistry::Register<ParticleSystem>("ParticleSystem");
    TypeRegistry::Register<TrailRenderer>("TrailRenderer");
    TypeRegistry::Register<TextMesh>("TextMesh");
}

}  // namespace engine
