/*
 * Pins down the rotation convention and the arithmetic between parent and child transforms. The
 * plain tests use the math functions alone and judge Euler angles by where they send the forward
 * and up axes. The EngineTest cases build small hierarchies in a world and compare world values
 * with local ones.
 */
#include "engine/math/Math.h"
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Compares each component on its own. Angles read back in degrees are given a looser eps of 1e-3
// by their callers.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct EulerCase {
    Vector3 euler;
    Vector3 forward;  // where +z ends up
    Vector3 up;       // where +y ends up
};

}  // namespace

// Left-handed axes: +y turns forward to the right, +x pitches forward down,
// +z rolls up towards the left. z is applied first, then x, then y.
TEST(EulerConvention, AxesTurnTheWayTheConventionSays) {
    // The last case fixes the order. Roll takes up to -x, pitch turns about x and leaves it there,
    // and yaw carries -x to +z. Forward is untouched by the roll, pitched down to -y, and left
    // there by the yaw.
    const EulerCase cases[] = {
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},
        {{0, -90, 0}, {-1, 0, 0}, {0, 1, 0}},
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},
        // z first, then x, then y: roll 90 then pitch 90 then yaw 90
        {{90, 90, 90}, {0, -1, 0}, {0, 0, 1}},
    };
    for (auto& c : cases) {
        Quaternion q = math::Euler(c.euler);
        SCOPED_TRACE(::testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(q * math::Forward, c.forward);
        ExpectNear(q * math::Up, c.up);
    }
}

TEST(EulerConvention, ReadingBackGivesAnglesInZeroTo360) {
    const Vector3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {45, 350, 0}, {0, 0, 0}, {80, 190, 270}};
    for (auto& e : cases) {
        Vector3 back = math::ToEuler(math::Euler(e));
        // A full turn has to read as 0, since the upper bound is strict.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.f);
            EXPECT_LT(back[i], 360.f);
        }
        // Same rotation, whatever the representation.
        EXPECT_LT(math::Angle(math::Euler(back), math::Euler(e)), 1e-2f) << e.x << "," << e.y << "," << e.z;
    }
    ExpectNear(math::ToEuler(math::Euler(-10, -20, -30)), {350, 340, 330}, 1e-3f);
}

TEST(EulerConvention, LookRotationFacesTheDirection) {
    ExpectNear(math::LookRotation({1, 0, 0}) * math::Forward, {1, 0, 0});
    ExpectNear(math::ToEuler(math::LookRotation({-1, 0, 0})), {0, 270, 0}, 1e-3f);
    ExpectNear(math::LookRotation({0, 0, 0}) * math::Forward, math::Forward);  // zero direction: identity
    ExpectNear(math::LookRotation({0, 1, 0}) * math::Forward, {0, 1, 0});     // parallel to up still works
}

TEST_F(EngineTest, ChildFollowsParentAndSetParentKeepsWorldValuesWhenAsked) {
    auto* parent = Make("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetEulerAngles({0, 90, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    auto* child = Make("Child");
    child->transform()->SetPosition({10, 0, 4});

    child->transform()->SetParent(parent->transform(), true);
    ExpectNear(child->transform()->position(), {10, 0, 4});
    ExpectNear(child->transform()->localPosition(), {-2, 0, 0});  // 4 m forward of the world = 2 m to the parent's left, halved
    // The child's local scale became 0.5 to cancel the parent's 2, so its world size did not
    // change.
    ExpectNear(child->transform()->lossyScale(), {1, 1, 1});
    ExpectNear(child->transform()->forward(), {0, 0, 1});

    // Moving the parent by -10 along x must carry the child along, from x = 10 to x = 0.
    parent->transform()->SetPosition({0, 0, 0});
    ExpectNear(child->transform()->position(), {0, 0, 4});

    auto* other = Make("Other");
    // With false the local values are kept instead, so the unrotated object takes on the parent's
    // yaw of 90: its forward becomes +x and its right becomes -z.
    other->transform()->SetParent(parent->transform(), false);
    ExpectNear(other->transform()->localPosition(), {0, 0, 0});
    ExpectNear(other->transform()->forward(), {1, 0, 0});
    ExpectNear(other->transform()->right(), {0, 0, -1});
    EXPECT_EQ(parent->transform()->childCount(), 2);
    EXPECT_EQ(other->transform()->GetSiblingIndex(), 1);
    EXPECT_EQ(parent->transform()->Find("Child"), child->transform());
    EXPECT_EQ(child->transform()->HierarchyPath(), "Parent/Child");
}

TEST_F(EngineTest, ParentingUnderOwnDescendantIsRefused) {
    auto* a = Make("A");
    auto* b = Make("B", a);
    // B is already A's child, so this would close a loop. The call must leave both links as they
    // were and log one error.
    a->transform()->SetParent(b->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_EQ(b->transform()->parent(), a->transform());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(EngineTest, TransformPointAndInverseAreInverse) {
    auto* go = Make("T");
    go->transform()->SetPositionAndRotation({1, 2, 3}, math::Euler(10, 20, 30));
    // With unequal scales and a rotation, the inverse gives p back only if it undoes the steps in
    // reverse order.
    go->transform()->SetLocalScale({1, 2, 3});
    Vector3 p{0.5f, -1, 2};
    ExpectNear(go->transform()->InverseTransformPoint(go->transform()->TransformPoint(p)), p);
}

TEST(MathHelpers, PingPongRepeatAndAngles) {
    // PingPong climbs to 2 and comes back, so 3 gives 1. A full cycle is 4 long, so 5 also gives
    // 1, this time on the way up.
    EXPECT_FLOAT_EQ(math::PingPong(3.f, 2.f), 1.f);
    EXPECT_FLOAT_EQ(math::PingPong(5.f, 2.f), 1.f);
    EXPECT_FLOAT_EQ(math::Repeat(-1.f, 3.f), 2.f);
    EXPECT_FLOAT_EQ(math::DeltaAngle(350.f, 10.f), 20.f);
    // Equal bounds give 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(math::InverseLerp(2.f, 2.f, 5.f), 0.f);
    EXPECT_FLOAT_EQ(math::MoveTowards(0.f, 10.f, 3.f), 3.f);
    EXPECT_NEAR(math::SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90.f, 1e-4f);
}
