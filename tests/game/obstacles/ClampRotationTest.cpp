// The rotation clamp: world Euler angles held within limits, per axis, and
// the body's spin about a held axis removed.
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/RigidBody.h"
#include "game/obstacles/ClampRotation.h"
#include "tests/support/Harness.h"

namespace {

using Quorvi::Trundle::Utils::ClampRotation;

// Each test sets a rotation and lets the clamp act, mostly through Step. Angles are compared after
// Signed, because the transform reads them back as 0 to 360.
class ClampRotationTest : public testing_support::EngineTest {};

// An angle read back in -180..180.
float Signed(float a) { return a > 180.f ? a - 360.f : a; }

TEST_F(ClampRotationTest, DefaultLimitsHoldXAndZWithin45DegreesAndLeaveYFree) {
    struct Case {
        engine::Vector3 start;
        engine::Vector3 expected;  // signed degrees
    };
    // 300 means -60, which is past the limit and becomes -45. Compared unsigned it would be taken
    // for a large positive angle and end at +45, tilted the wrong way.
    const Case cases[] = {
        {{300, 0, 0}, {-45, 0, 0}},     // reads as -60
        {{60, 0, 0}, {45, 0, 0}},
        {{300, 200, 0}, {-45, -160, 0}},  // y is free
        {{0, 90, 100}, {0, 90, 45}},
        {{20, 170, -30}, {20, 170, -30}},  // within every limit: untouched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start.x << ", " << c.start.y << ", " << c.start.z);
        auto* clamp = MakeWith<ClampRotation>("Car");
        clamp->transform()->SetEulerAngles(c.start);
        Step();
        const engine::Vector3 e = clamp->transform()->eulerAngles();
        EXPECT_NEAR(Signed(e.x), c.expected.x, 1e-2f);
        EXPECT_NEAR(Signed(e.y), c.expected.y, 1e-2f);
        EXPECT_NEAR(Signed(e.z), c.expected.z, 1e-2f);
        // Every case gets a fresh object, and this one goes at once so that no earlier clamp is
        // still at work in the next case.
        engine::DestroyImmediate(clamp->gameObject());
    }
}

TEST_F(ClampRotationTest, ANegativeLimitFreesAnAxisAndZeroHoldsItLevel) {
    auto* clamp = MakeWith<ClampRotation>("Car");
    // x is free and keeps its 80, y is held at 0, and z starts at 350, which is -10 and so exactly
    // on its limit: it stays as it is.
    clamp->maxRotation = {-1, 0, 10};
    clamp->transform()->SetEulerAngles({80, 30, 350});
    Step();
    const engine::Vector3 e = clamp->transform()->eulerAngles();
    EXPECT_NEAR(Signed(e.x), 80, 1e-2f);
    EXPECT_NEAR(Signed(e.y), 0, 1e-2f);
    EXPECT_NEAR(Signed(e.z), -10, 1e-2f);
}

TEST_F(ClampRotationTest, SpinAboutAHeldAxisIsRemovedAndTheRestKept) {
    auto* car = Make("Car");
    auto* rb = car->AddComponent<engine::RigidBody>();
    // Gravity and drag are off so that nothing but the clamp can change the spin.
    rb->useGravity = false;
    rb->angularDrag = 0;
    auto* clamp = car->AddComponent<ClampRotation>();
    clamp->rb = rb;
    car->transform()->SetEulerAngles({300, 0, 0});  // x past its limit, z within
    Step();
    // The Step before has already brought x back to -45, so the angle is pushed past its limit
    // again. Clamp is then called directly, with no physics step to alter the velocity before it
    // is read.
    car->transform()->SetEulerAngles({300, 0, 0});
    rb->SetAngularVelocity({1, 2, 3});
    clamp->Clamp();
    const engine::Vector3 w = rb->angularVelocity();
    // Only the x part goes, turning (1, 2, 3) into (0, 2, 3): z has a limit too, but is within it.
    EXPECT_NEAR(w.x, 0, 1e-5f);
    EXPECT_NEAR(w.y, 2, 1e-5f);
    EXPECT_NEAR(w.z, 3, 1e-5f);
    EXPECT_NEAR(Signed(car->transform()->eulerAngles().x), -45, 1e-2f);

    // Within the limits the spin is left alone.
    car->transform()->SetEulerAngles({10, 0, 0});
    rb->SetAngularVelocity({1, 2, 3});
    clamp->Clamp();
    EXPECT_NEAR(rb->angularVelocity().x, 1, 1e-5f);
}

TEST_F(ClampRotationTest, SwitchedOffItHoldsNothing) {
    auto* clamp = MakeWith<ClampRotation>("Car");
    clamp->SetEnabled(false);
    clamp->transform()->SetEulerAngles({300, 0, 0});
    Step(3);
    // Compared as the raw 300, since a clamp would have made it 315.
    EXPECT_NEAR(clamp->transform()->eulerAngles().x, 300, 1e-2f);
    engine::Json state;
    clamp->ExposeState(state);
    EXPECT_EQ(state["enabled"], false);
    // The -1 in the middle is the default that leaves y free.
    EXPECT_EQ(state["maxRotation"].dump(), "[45.0,-1.0,45.0]");
}

}  // namespace
