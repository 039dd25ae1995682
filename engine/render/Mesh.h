#pragma once
// Meshes: triangle lists with normals and texture coordinates, and the
// built-in primitives generated in code.
//
// A mesh is CPU data shared by every renderer that draws it; the renderer
// uploads it once and again whenever `version` changes. Triangles wind
// clockwise seen from the front (the outward side), as the left-handed
// convention gives: cross(b - a, c - a) points out of the surface.
//
// Primitive sizes, all centred on the origin:
//   Box       1 x 1 x 1
//   Sphere    diameter 1
//   Capsule   diameter 1, height 2 (along y)
//   Cylinder  diameter 1, height 2 (along y)
//   Plane     10 x 10 in x and z, facing +y
//   Quad      1 x 1 in x and y, facing -z (towards a camera looking along +z)
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/reflect/Type.h"

namespace engine {

struct Vertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
};

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad };

class Mesh {
public:
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle
    uint64_t version = 0;           // bump after editing so the GPU copy is refreshed
    std::string name;

    size_t TriangleCount() const { return indices.size() / 3; }
    // Axis-aligned bounds of the vertices (zero size when empty).
    Vector3 BoundsMin() const;
    Vector3 BoundsMax() const;

    // The shared instance of a primitive, made on first use. Low detail has
    // about a sixth of the triangles: for small, numerous things (crowds).
    static std::shared_ptr<Mesh> Primitive(PrimitiveType type, bool lowDetail = false);

    static std::shared_ptr<Mesh> MakeBox(Vector3 size = {1, 1, 1});
    static std::shared_ptr<Mesh> MakeSphere(float radius = 0.5f, int segments = 24, int rings = 16);
    static std::shared_ptr<Mesh> MakeCapsule(float radius = 0.5f, float height = 2.f, int segments = 24, int rings = 8);
    static std::shared_ptr<Mesh> MakeCylinder(float radius = 0.5f, float height = 2.f, int segments = 24);
    static std::shared_ptr<Mesh> MakePlane(float size = 10.f, int cells = 10);
    static std::shared_ptr<Mesh> MakeQuad();
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::PrimitiveType, {{engine::PrimitiveType::Box, "Box"},
                                          {engine::PrimitiveType::Sphere, "Sphere"},
                                          {engine::PrimitiveType::Capsule, "Capsule"},
                                          {engine::PrimitiveType::Cylinder, "Cylinder"},
                                          {engine::PrimitiveType::Plane, "Plane"},
                                          {engine::PrimitiveType::Quad, "Quad"}});
