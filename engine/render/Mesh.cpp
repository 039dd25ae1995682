/*
 * Builds triangle meshes for simple shapes in code and shares them by type. The Make functions
 * push vertices with position, normal and texture coordinates, then add indices through
 * AddTriangle, which settles the winding. Spheres, capsules and cylinder sides are profiles turned
 * around y; the other surfaces are flat pieces. Primitive builds a shape on first request and
 * hands out the cached mesh afterwards.
 */
#include "engine/render/Mesh.h"

#include <array>

namespace engine {

namespace {

// Adds a triangle (a, b, c) so that it faces `outward`, flipping if needed.
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c, const Vector3& outward) {
    const Vector3& pa = m.vertices[a].position;
    // The direction of this cross product depends on the order of the corners; when it points away
    // from `outward`, swapping b and c reverses it. A triangle without area gives 0 and keeps its
    // order.
    Vector3 n = glm::cross(m.vertices[b].position - pa, m.vertices[c].position - pa);
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A quad of four vertices (already pushed at `base`) in order around its edge.
void AddQuad(Mesh& m, uint32_t base, const Vector3& outward) {
    AddTriangle(m, base, base + 1, base + 2, outward);
    AddTriangle(m, base, base + 2, base + 3, outward);
}

// A surface of revolution around y from a profile of (radius, y, normal r, normal y)
// points, bottom to top. Used for spheres, capsules and cylinder sides.
struct ProfilePoint {
    float r, y, nr, ny, v;
};

// Each profile point becomes a row of segments + 1 vertices. The last repeats the first one's
// position with u = 1 instead of 0, so the texture does not run backwards across the final
// segment.
void AddRevolution(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (const ProfilePoint& p : profile) {
        for (int s = 0; s <= segments; ++s) {
            float u = float(s) / segments;
            float a = u * 2 * math::PI;
            float cx = std::cos(a), sz = std::sin(a);
            Vertex v;
            v.position = {p.r * cx, p.y, p.r * sz};
            v.normal = glm::normalize(Vector3(p.nr * cx, p.ny, p.nr * sz));
            v.uv = {u, 1 - p.v};
            m.vertices.push_back(v);
        }
    }
    uint32_t row = static_cast<uint32_t>(segments + 1);
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        for (int s = 0; s < segments; ++s) {
            // a and b are neighbours on the lower row, with c and d above them. With 4 segments a
            // row is 5 long, so i = 1, s = 2 gives offsets 7, 8, 12 and 13 from base.
            uint32_t a = base + static_cast<uint32_t>(i) * row + s, b = a + 1, c = a + row, d = c + 1;
            // Use the averaged normal of the four corners to orient the pair.
            Vector3 out = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal + m.vertices[d].normal;
            // A row of radius zero sits on the axis, so a and b coincide at a bottom pole, c and d
            // at a top one. The triangle using both would have no area and is dropped.
            bool degenerateBottom = profile[i].r < 1e-6f, degenerateTop = profile[i + 1].r < 1e-6f;
            if (!degenerateBottom) AddTriangle(m, a, b, d, out);
            if (!degenerateTop) AddTriangle(m, a, d, c, out);
        }
    }
}

// The rim has vertices of its own with the flat normal, not shared with a side that meets it,
// which keeps the edge sharp under light.
void AddDisc(Mesh& m, float radius, float y, float ny, int segments) {
    uint32_t centre = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, {0, ny, 0}, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        float a = float(s) / segments * 2 * math::PI;
        m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)}, {0, ny, 0},
                              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
    }
    for (int s = 0; s < segments; ++s)
        AddTriangle(m, centre, centre + 1 + s, centre + 2 + s, {0, ny, 0});
}

}  // namespace

Vector3 Mesh::BoundsMin() const {
    if (vertices.empty()) return {0, 0, 0};
    Vector3 lo = vertices[0].position;
    for (auto& v : vertices) lo = glm::min(lo, v.position);
    return lo;
}

Vector3 Mesh::BoundsMax() const {
    if (vertices.empty()) return {0, 0, 0};
    Vector3 hi = vertices[0].position;
    for (auto& v : vertices) hi = glm::max(hi, v.position);
    return hi;
}

std::shared_ptr<Mesh> Mesh::MakeBox(Vector3 size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    Vector3 h = size * 0.5f;
    // Each face: normal, and two in-plane axes.
    const std::array<std::array<Vector3, 3>, 6> faces = {{
        {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
        {{{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},
        {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}},
        {{{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}},
        {{{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}},
        {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}},
    }};
    for (auto& f : faces) {
        uint32_t base = static_cast<uint32_t>(m->vertices.size());
        const Vector3 &n = f[0], &u = f[1], &v = f[2];
        const Vector2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (auto c : corners) {
            // The sum is a corner of a cube from -1 to 1, then scaled. For size (2, 4, 6), h is
            // (1, 2, 3) and the first corner of the +x face is (1, -1, -1) * h = (1, -2, -3).
            Vector3 p = (n + u * c.x + v * c.y) * h;
            m->vertices.push_back({p, n, {(c.x + 1) * 0.5f, (1 - c.y) * 0.5f}});
        }
        AddQuad(*m, base, n);
    }
    return m;
}

std::shared_ptr<Mesh> Mesh::MakeSphere(float radius, int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        float t = float(r) / rings;
        float a = -math::PI / 2 + t * math::PI;
        profile.push_back({radius * std::cos(a), radius * std::sin(a), std::cos(a), std::sin(a), t});
    }
    // Rounding can leave cos slightly off zero at the poles; exact zeros let AddRevolution
    // recognise them at any radius.
    profile.front().r = profile.back().r = 0;
    AddRevolution(*m, profile, segments);
    return m;
}

std::shared_ptr<Mesh> Mesh::MakeCapsule(float radius, float height, int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    m->name = "Capsule";
    // The height includes both caps, and half is what remains for the straight part: radius 0.5
    // and height 2 give 0.5. A height under two radii gives 0, which makes a sphere.
    float half = std::max(height * 0.5f - radius, 0.f);
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {  // bottom cap
        float a = -math::PI / 2 + float(r) / rings * math::PI / 2;
        profile.push_back({radius * std::cos(a), -half + radius * std::sin(a), std::cos(a), std::sin(a), 0});
    }
    // Both caps add a ring at full radius; the band AddRevolution makes between those two rings is
    // the straight side.
    for (int r = 0; r <= rings; ++r) {  // top cap
        float a = float(r) / rings * math::PI / 2;
        profile.push_back({radius * std::cos(a), half + radius * std::sin(a), std::cos(a), std::sin(a), 0});
    }
    profile.front().r = profile.back().r = 0;
    float total = profile.back().y - profile.front().y;
    // v follows height, not ring number, so it needs the finished profile: with y from -1 to 1, y
    // = -0.5 gets 0.25.
    for (auto& p : profile) p.v = total > 0 ? (p.y - profile.front().y) / total : 0;
    AddRevolution(*m, profile, segments);
    return m;
}

std::shared_ptr<Mesh> Mesh::MakeCylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    float h = height * 0.5f;
    AddRevolution(*m, {{radius, -h, 1, 0, 0}, {radius, h, 1, 0, 1}}, segments);
    AddDisc(*m, radius, h, 1, segments);
    AddDisc(*m, radius, -h, -1, segments);
    return m;
}

std::shared_ptr<Mesh> Mesh::MakePlane(float size, int cells) {
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    // At least one cell, since the loops divide by cells.
    cells = std::max(cells, 1);
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            float u = float(x) / cells, v = float(z) / cells;
            m->vertices.push_back({{(u - 0.5f) * size, 0, (v - 0.5f) * size}, {0, 1, 0}, {u, 1 - v}});
        }
    uint32_t row = static_cast<uint32_t>(cells + 1);
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            uint32_t a = z * row + x;
            AddTriangle(*m, a, a + 1, a + row + 1, math::Up);
            AddTriangle(*m, a, a + row + 1, a + row, math::Up);
        }
    return m;
}

std::shared_ptr<Mesh> Mesh::MakeQuad() {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    const Vector2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (auto c : corners) m->vertices.push_back({{c.x, c.y, 0}, {0, 0, -1}, {c.x + 0.5f, 0.5f - c.y}});
    AddQuad(*m, 0, math::Back);
    return m;
}

// Callers asking for the same type and detail share one mesh, so a change to its vertices shows
// for all of them.
std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type, bool lowDetail) {
    static std::shared_ptr<Mesh> cache[2][6];
    auto& slot = cache[lowDetail ? 1 : 0][static_cast<int>(type)];
    if (!slot && lowDetail) {
        switch (type) {
            case PrimitiveType::Sphere: slot = MakeSphere(0.5f, 10, 6); break;
            case PrimitiveType::Capsule: slot = MakeCapsule(0.5f, 2.f, 10, 3); break;
            case PrimitiveType::Cylinder: slot = MakeCylinder(0.5f, 2.f, 10); break;
            case PrimitiveType::Plane: slot = MakePlane(10.f, 1); break;
            // The low slot stays empty for these types, and each call is passed on to the full
            // version.
            default: return Primitive(type, false);  // already simple
        }
        slot->name += " (low)";
    }
    if (!slot) {
        switch (type) {
            case PrimitiveType::Box: slot = MakeBox(); break;
            case PrimitiveType::Sphere: slot = MakeSphere(); break;
            case PrimitiveType::Capsule: slot = MakeCapsule(); break;
            case PrimitiveType::Cylinder: slot = MakeCylinder(); break;
            case PrimitiveType::Plane: slot = MakePlane(); break;
            case PrimitiveType::Quad: slot = MakeQuad(); break;
        }
    }
    return slot;
}

}  // namespace engine
