#pragma once
// The components that put things on screen: meshes, instanced meshes,
// cameras, the directional light and the scene's ambient light and fog.
// Particle systems, trails and 3D text are in Effects.h.
//
// All of them are designer data in scene files under these names:
// "MeshRenderer", "MeshInstances", "Camera", "Light", "RenderSettings".
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// Draws one mesh with one material at its object's transform. Renderers that
// share a mesh and a material are drawn together in one instanced draw call,
// so a crowd of identical figures costs the same number of calls as one.
class MeshRenderer : public Behaviour {
public:
    PrimitiveType mesh = PrimitiveType::Box;
    Ref<Material> sharedMaterial;  // absent = the default white material
    Color color = Color::White();  // tint per renderer; does not break batching
    bool castShadows = true;

    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("mesh", &MeshRenderer::mesh)
            .Add("material", &MeshRenderer::sharedMaterial)
            .Add("color", &MeshRenderer::color)
            .Add("castShadows", &MeshRenderer::castShadows);
    }

    // This renderer's own material: a copy of the shared one made on first
    // call (a renderer with its own material batches only with itself).
    Material* material();
    // The material drawn: the own copy, else the shared one, else the default.
    Material* DrawnMaterial() const;

    // A mesh made in code instead of a primitive (null = back to `mesh`).
    void SetMesh(std::shared_ptr<Mesh> m) { customMesh_ = std::move(m); }
    std::shared_ptr<Mesh> DrawnMesh() const { return customMesh_ ? customMesh_ : Mesh::Primitive(mesh); }

    void OnEnable() override;
    void OnDisable() override;

private:
    std::unique_ptr<Material> own_;
    std::shared_ptr<Mesh> customMesh_;
    int listIndex_ = -1;
};

// Many copies of one mesh drawn in one instanced call, without a game object
// per copy: crowds, grass, cones along a road. Copies are placed in the
// object's local space, either laid out from the designer's grid or set from
// code with SetInstances.
class MeshInstances : public Behaviour {
public:
    PrimitiveType mesh = PrimitiveType::Capsule;
    Ref<Material> sharedMaterial;
    int count = 0;                       // copies in the grid
    int columns = 10;                    // grid columns along x
    Vector2 spacing{1, 1};               // metres between columns (x) and rows (z)
    Vector3 offset{0, 0, 0};             // local offset of every copy (e.g. half a height up)
    Vector3 scale{1, 1, 1};              // scale of every copy
    float jitter = 0;                    // metres of random shift in x and z
    std::vector<Color> colors;           // palette picked per copy; empty = white
    int seed = 1;                        // jitter and palette picks are reproducible
    bool castShadows = true;
    bool lowDetail = true;               // fewer triangles per copy (see Mesh::Primitive)

    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("mesh", &MeshInstances::mesh)
            .Add("lowDetail", &MeshInstances::lowDetail)
            .Add("material", &MeshInstances::sharedMaterial)
            .Add("count", &MeshInstances::count)
            .Add("columns", &MeshInstances::columns)
            .Add("spacing", &MeshInstances::spacing)
            .Add("offset", &MeshInstances::offset)
            .Add("scale", &MeshInstances::scale)
            .Add("jitter", &MeshInstances::jitter)
            .Add("colors", &MeshInstances::colors)
            .Add("seed", &MeshInstances::seed)
            .Add("castShadows", &MeshInstances::castShadows);
    }

    // Replaces the grid with copies at these local matrices (colours per copy,
    // or white when `colors` is shorter).
    void SetInstances(std::vector<Matrix4> locals, std::vector<Color> colors = {});
    // Back to the designer's grid (after a change of count or layout fields).
    void RebuildGrid() { dirty_ = true; fromCode_ = false; }

    // Local matrices and colours of every copy, grid built on demand.
    const std::vector<Matrix4>& Locals();
    const std::vector<Color>& Colors();
    Material* DrawnMaterial() const;
    std::shared_ptr<Mesh> DrawnMesh() const { return Mesh::Primitive(mesh, lowDetail); }

    void OnEnable() override;
    void OnDisable() override;

private:
    void BuildGrid();
    std::vector<Matrix4> locals_;
    std::vector<Color> instanceColors_;
    int builtCount_ = -1;
    bool dirty_ = true;
    bool fromCode_ = false;
    int listIndex_ = -1;
};

// Which extra depth texture a camera asks to be rendered beside its image
// (for soft particles, screen-space effects). The renderer keeps the request
// but draws no such texture today.
enum class DepthTextureMode { None, Depth, DepthNormals };

// A perspective camera. The enabled camera with the highest depth is the one
// that renders (ties: the one enabled first).
class Camera : public Behaviour {
public:
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;  // metres
    float farClipPlane = 1000;   // metres
    Color backgroundColor{0.55f, 0.78f, 0.95f, 1};
    int depth = 0;
    DepthTextureMode depthTextureMode = DepthTextureMode::None;

    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("fieldOfView", &Camera::fieldOfView)
            .Add("nearClipPlane", &Camera::nearClipPlane)
            .Add("farClipPlane", &Camera::farClipPlane)
            .Add("backgroundColor", &Camera::backgroundColor)
            .Add("depth", &Camera::depth)
            .Add("depthTextureMode", &Camera::depthTextureMode);
    }

    // The camera that renders in the current world; null when none is enabled.
    static Camera* main();

    Matrix4 ViewMatrix() const;                      // world -> camera (left-handed, +z forward)
    Matrix4 ProjectionMatrix(float aspect) const;    // camera -> clip, OpenGL depth range
    // A world point in screen pixels (top-left origin, y down) for a screen
    // of the given size; z is the distance in front of the camera (negative
    // = behind it).
    Vector3 WorldToScreenPoint(const Vector3& world, Vector2 screenSize) const;
    // The same on the current world's screen: the size the UI is laid out on
    // (the window's drawable, or the run's --size; 1280x720 headless).
    Vector3 WorldToScreenPoint(const Vector3& world) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Renderer;
    int listIndex_ = -1;
    int enableOrder_ = 0;
};

// A directional light: parallel rays along the object's forward (+z), like
// the sun. The first enabled light lights the scene and casts its shadows.
class Light : public Behaviour {
public:
    Color color{1, 0.97f, 0.9f, 1};
    float intensity = 1;
    bool shadows = true;
    float shadowStrength = 0.55f;  // 0 = no darkening .. 1 = black shadows
    float shadowDistance = 60;     // metres around the camera's view that get shadows

    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("color", &Light::color)
            .Add("intensity", &Light::intensity)
            .Add("shadows", &Light::shadows)
            .Add("shadowStrength", &Light::shadowStrength)
            .Add("shadowDistance", &Light::shadowDistance);
    }

    static Light* main();

    void OnEnable() override;
    void OnDisable() override;

private:
    int listIndex_ = -1;
};

// Ambient light and fog of the scene. The first enabled one counts; without
// one the scene has a soft grey-blue ambient and no fog.
class RenderSettings : public Behaviour {
public:
    Color ambientLight{0.5f, 0.52f, 0.58f, 1};
    bool fog = false;
    Color fogColor{0.75f, 0.85f, 0.95f, 1};
    float fogStartDistance = 40;   // metres from the camera, linear fog
    float fogEndDistance = 150;

    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("ambientLight", &RenderSettings::ambientLight)
            .Add("fog", &RenderSettings::fog)
            .Add("fogColor", &RenderSettings::fogColor)
            .Add("fogStartDistance", &RenderSettings::fogStartDistance)
            .Add("fogEndDistance", &RenderSettings::fogEndDistance);
    }

    static RenderSettings* main();

    void OnEnable() override;
    void OnDisable() override;

private:
    int listIndex_ = -1;
};

// Registers the render component types under their scene-file names.
void RegisterRenderTypes();

}  // namespace engine

ENGINE_ENUM_NAMES(engine::DepthTextureMode, {{engine::DepthTextureMode::None, "None"},
                                             {engine::DepthTextureMode::Depth, "Depth"},
                                             {engine::DepthTextureMode::DepthNormals, "DepthNormals"}});
