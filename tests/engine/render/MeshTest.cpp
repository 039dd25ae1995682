// The built-in primitives: closed, outward-facing (so back-face culling keeps
// the visible side), with unit normals and the documented sizes.
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"

using namespace engine;

namespace {

// Checks the geometry of each built-in primitive against a table of expected sizes. One
// parameterised test measures the bounds, then walks the triangles comparing their winding with
// the outward direction and with the vertex normals. Separate tests cover which way the flat
// shapes face and a capsule too short for its width.
struct PrimitiveCase {
    PrimitiveType type;
    Vector3 size;     // bounds extent
    bool closed;      // every triangle faces away from the centre
};

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

}  // namespace

TEST_P(PrimitiveTest, SizeWindingAndNormals) {
    const PrimitiveCase& c = GetParam();
    auto mesh = Mesh::Primitive(c.type);
    ASSERT_TRUE(mesh);
    ASSERT_FALSE(mesh->indices.empty());
    ASSERT_EQ(mesh->indices.size() % 3, 0u);
    Vector3 extent = mesh->BoundsMax() - mesh->BoundsMin();
    EXPECT_NEAR(extent.x, c.size.x, 1e-3f);
    EXPECT_NEAR(extent.y, c.size.y, 1e-3f);
    EXPECT_NEAR(extent.z, c.size.z, 1e-3f);
    Vector3 centre = (mesh->BoundsMax() + mesh->BoundsMin()) * 0.5f;
    EXPECT_NEAR(glm::length(centre), 0, 1e-3f);

    // Counted rather than asserted one by one, so a bad mesh gives a single total for each kind of
    // fault.
    int wrong = 0, disagree = 0;
    for (size_t i = 0; i < mesh->indices.size(); i += 3) {
        ASSERT_LT(mesh->indices[i + 2], mesh->vertices.size());
        const Vertex &a = mesh->vertices[mesh->indices[i]], &b = mesh->vertices[mesh->indices[i + 1]],
                     &d = mesh->vertices[mesh->indices[i + 2]];
        // The cross product follows the index order, so swapping two indices flips its sign; that
        // is how winding is measured.
        Vector3 n = glm::cross(b.position - a.position, d.position - a.position);
        // A triangle with almost no area has no usable direction and would fail the sign checks on
        // rounding alone.
        if (glm::length(n) < 1e-9f) continue;  // sliver at a pole
        Vector3 mid = (a.position + b.position + d.position) / 3.f;
        // On a closed shape centred at the origin, the way from the centre to the triangle is
        // outward. On a flat one that vector lies in the surface and its dot product with n would
        // be zero, so the vertex normal stands in.
        Vector3 outward = c.closed ? mid - centre : Vector3(a.normal);
        if (glm::dot(n, outward) <= 0) ++wrong;
        if (glm::dot(n, a.normal + b.normal + d.normal) <= 0) ++disagree;
    }
    EXPECT_EQ(wrong, 0) << "triangles facing inwards";
    EXPECT_EQ(disagree, 0) << "winding disagrees with the normals";
    for (const Vertex& v : mesh->vertices) ASSERT_NEAR(glm::length(v.normal), 1, 1e-4f);
}

// A flat shape has zero extent along its normal: y for the plane, z for the quad.
INSTANTIATE_TEST_SUITE_P(Mesh, PrimitiveTest,
                         ::testing::Values(PrimitiveCase{PrimitiveType::Box, {1, 1, 1}, true},
                                           PrimitiveCase{PrimitiveType::Sphere, {1, 1, 1}, true},
                                           PrimitiveCase{PrimitiveType::Capsule, {1, 2, 1}, true},
                                           PrimitiveCase{PrimitiveType::Cylinder, {1, 2, 1}, true},
                                           PrimitiveCase{PrimitiveType::Plane, {10, 0, 10}, false},
                                           PrimitiveCase{PrimitiveType::Quad, {1, 1, 0}, false}));

TEST(MeshTest, PlaneFacesUpAndQuadFacesTheCamera) {
    for (auto& v : Mesh::Primitive(PrimitiveType::Plane)->vertices) ASSERT_EQ(v.normal, math::Up);
    for (auto& v : Mesh::Primitive(PrimitiveType::Quad)->vertices) ASSERT_EQ(v.normal, math::Back);
}

TEST(MeshTest, ACapsuleShorterThanItsWidthIsASphere) {
    // A height of 0.4 can't hold two caps of radius 0.5, so the result is 1 high, twice the
    // radius.
    auto m = Mesh::MakeCapsule(0.5f, 0.4f);
    Vector3 extent = m->BoundsMax() - m->BoundsMin();
    EXPECT_NEAR(extent.y, 1.f, 1e-3f);
}
