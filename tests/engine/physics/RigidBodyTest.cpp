// Bodies under forces, gravity, freezes, kinematic motion and teleports.
#include <cmath>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physics_test {
namespace {

struct ForceCase {
    ForceMode mode;
    float mass;
    float expected;  // m/s along x after one step of a 10-unit push
};

// Takes the stepping helpers from the fixture and the mode and mass from the parameter, so each
// case runs in a fixture of its own.
class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, OnePushChangesVelocityByItsModeAndMass) {
    const ForceCase& c = GetParam();
    RigidBody* rb = Box("Body", {0, 10, 0}, c.mass);
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    Step();  // built and at rest
    rb->AddForce({10, 0, 0}, c.mode);
    EXPECT_FLOAT_EQ(rb->velocity().x, 0.f) << "instant modes act at the step, not at the call";
    Step();
    // For a mass of 4, Force gives 10 / 4 * 0.02 = 0.05 m/s and Impulse 10 / 4 = 2.5 m/s.
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
    Step();  // continuous forces last one step only; instant ones are not repeated
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
}

// dt = 0.02 s: Force F/m*dt, Acceleration a*dt, Impulse J/m, VelocityChange v.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{ForceMode::Force, 1, 0.2f}, ForceCase{ForceMode::Force, 4, 0.05f},
                                           ForceCase{ForceMode::Acceleration, 1, 0.2f}, ForceCase{ForceMode::Acceleration, 4, 0.2f},
                                           ForceCase{ForceMode::Impulse, 1, 10.f}, ForceCase{ForceMode::Impulse, 4, 2.5f},
                                           ForceCase{ForceMode::VelocityChange, 1, 10.f},
                                           ForceCase{ForceMode::VelocityChange, 4, 10.f}));

// No expected value is stored here, unlike in ForceCase: the test works it out from the mode and
// the cube's inertia.
struct TorqueCase {
    ForceMode mode;
    float mass;
};
class TorqueModeTest : public PhysicsTest, public ::testing::WithParamInterface<TorqueCase> {};

TEST_P(TorqueModeTest, TorqueModesScaleByInertiaOrNot) {
    // A unit cube's inertia about any axis is m / 6.
    const TorqueCase& c = GetParam();
    RigidBody* rb = Box("Body", {0, 10, 0}, c.mass);
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    Step();
    rb->AddTorque({0, 1, 0}, c.mode);
    Step();
    // A mass of 2 gives an inertia of 1/3. One step of unit torque then adds 0.06 rad/s as Force,
    // 0.02 as Acceleration, 3 as Impulse and 1 as VelocityChange.
    float inertia = c.mass / 6.f;
    float expected = c.mode == ForceMode::Force ? 0.02f / inertia
                   : c.mode == ForceMode::Acceleration ? 0.02f
                   : c.mode == ForceMode::Impulse ? 1.f / inertia
                                                  : 1.f;
    // The expected spins run from 0.02 to 3, so the tolerance is a thousandth of the value rather
    // than a fixed amount.
    EXPECT_NEAR(rb->angularVelocity().y, expected, expected * 1e-3f);
}
INSTANTIATE_TEST_SUITE_P(Modes, TorqueModeTest,
                         ::testing::Values(TorqueCase{ForceMode::Force, 2}, TorqueCase{ForceMode::Acceleration, 2},
                                           TorqueCase{ForceMode::Impulse, 2}, TorqueCase{ForceMode::VelocityChange, 2}));

TEST_F(PhysicsTest, AFreeLopsidedBodyKeepsItsSpin) {
    // No gyroscopic torque: a long flat plank spun about a tilted axis keeps
    // that angular velocity instead of tumbling onto another axis.
    RigidBody* rb = Box("Plank", {0, 10, 0}, 1, {3, 0.2f, 1});
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    Step();
    // The plank's inertia is about 0.087, 0.833 and 0.753 about x, y and z. A spin with a part on
    // each of such unequal axes would soon drift if a gyroscopic term were applied.
    const Vector3 spin{1.f, 2.f, 0.5f};
    rb->SetAngularVelocity(spin);
    Step(100);
    EXPECT_NEAR(math::Distance(rb->angularVelocity(), spin), 0.f, 1e-3f);
}

TEST_F(PhysicsTest, ABodyFallsUnderGravityAndRestsOnTheGround) {
    Ground();
    RigidBody* rb = Box("Crate", {0, 3, 0});
    Step(5);
    // Five steps are 0.1 s of gravity, about 1 m/s, so half of that is a cautious bound.
    EXPECT_LT(rb->velocity().y, -0.5f);
    EXPECT_LT(rb->transform()->position().y, 3.f);
    StepSeconds(3);
    // The crate rests with its centre half its height above the ground at y = 0.
    EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.05f);
    EXPECT_NEAR(math::Magnitude(rb->velocity()), 0.f, 0.05f);
}

TEST_F(PhysicsTest, GravityOffFreezesAndDragShapeTheMotion) {
    RigidBody* floating = Box("Floating", {0, 5, 0});
    floating->SetUseGravity(false);
    RigidBody* frozen = Box("Frozen", {5, 5, 0});
    frozen->SetConstraints(FreezePositionX | FreezeRotation);
    RigidBody* dragged = Box("Dragged", {10, 5, 0});
    dragged->SetUseGravity(false);
    dragged->SetDrag(5);
    Step();
    // Unfrozen, this push would carry the body 20 m along x in the ten steps below.
    frozen->AddForce({100, 0, 0}, ForceMode::VelocityChange);
    frozen->AddTorque({0, 10, 0}, ForceMode::VelocityChange);
    dragged->SetVelocity({10, 0, 0});
    Step(10);
    EXPECT_FLOAT_EQ(floating->transform()->position().y, 5.f);
    EXPECT_FLOAT_EQ(frozen->transform()->position().x, 5.f);
    EXPECT_LT(frozen->transform()->position().y, 5.f);  // y is free: it falls
    EXPECT_FLOAT_EQ(frozen->angularVelocity().y, 0.f);
    // v *= 1 / (1 + 5 * 0.02) per step: about 10 * 0.909^10 = 3.86 after ten steps.
    EXPECT_NEAR(dragged->velocity().x, 10.f * std::pow(1.f / 1.1f, 10.f), 0.1f);
}

TEST_F(PhysicsTest, AForceAtAnOffsetPointSpinsTheBody) {
    RigidBody* rb = Box("Body", {0, 5, 0});
    rb->SetUseGravity(false);
    Step();
    // The point is in world space, one metre to the +x side of the body's centre.
    rb->AddForceAtPosition({0, 0, 1}, {1, 5, 0}, ForceMode::Impulse);
    Step();
    // The offset adds spin but takes nothing from the linear part: the full impulse over a mass of
    // 1 still gives 1 m/s.
    EXPECT_NEAR(rb->velocity().z, 1.f, 1e-3f);
    EXPECT_LT(rb->angularVelocity().y, 0.f);  // r x J = (1,0,0) x (0,0,1) = (0,-1,0)
}

TEST_F(PhysicsTest, MovingTheTransformTeleportsADynamicBodyKeepingItsVelocity) {
    RigidBody* rb = Box("Body", {0, 5, 0});
    rb->SetUseGravity(false);
    Step();
    rb->SetVelocity({1, 0, 0});
    rb->transform()->SetPosition({20, 5, 0});
    Step();
    // The step starts from the new place and adds 1 m/s * 0.02 s = 0.02 m. Were the jump taken for
    // motion, it would show up as a speed of about 1000 m/s.
    EXPECT_NEAR(rb->transform()->position().x, 20.02f, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, 1.f, 1e-4f);
}

TEST_F(PhysicsTest, AKinematicBodyFollowsItsMovesAndPushesDynamicOnes) {
    Ground();
    RigidBody* pusher = Box("Pusher", {-3, 0.5f, 0}, 1, {1, 1, 1});
    pusher->SetKinematic(true);
    RigidBody* crate = Box("Crate", {0, 0.5f, 0});
    Step(10);
    for (int i = 0; i < 100; ++i) {
        // Each target is built from the current transform, so a step has to follow each move
        // before the next is asked for. A hundred moves of 0.05 take the pusher from -3 to 2.
        pusher->MovePosition(pusher->transform()->position() + Vector3(0.05f, 0, 0));
        Step();
    }
    EXPECT_NEAR(pusher->transform()->position().x, 2.f, 1e-3f);
    EXPECT_NEAR(pusher->transform()->position().y, 0.5f, 1e-4f);  // no gravity on a kinematic body
    // The pusher's leading face ends at 2.5, and a crate still touching it would have its centre
    // at 3, so the bound leaves some slack.
    EXPECT_GT(crate->transform()->position().x, 2.5f);             // pushed ahead of it
}

TEST_F(PhysicsTest, ABodyAtRestFallsAsleepAndAPushWakesIt) {
    Ground();
    RigidBody* rb = Box("Crate", {0, 0.5f, 0});
    StepSeconds(4);
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce({0, 0, 2}, ForceMode::VelocityChange);
    // Waking happens at the call, although the change of velocity waits for the step.
    EXPECT_FALSE(rb->IsSleeping());
    Step();
    EXPECT_GT(rb->velocity().z, 1.f);
}

TEST_F(PhysicsTest, ChildCollidersMakeOneCompoundBodyAroundItsCentreOfMass) {
    Ground();
    GameObject* root = Make("Dumbbell");
    root->transform()->SetPosition({0, 3, 0});
    for (float x : {-1.f, 1.f}) {
        GameObject* end = Make("End", root);
        end->transform()->SetLocalPosition({x, 0, 0});
        end->AddComponent<SphereCollider>()->radius = 0.5f;
    }
    // The body is added last, when both spheres are already below it, and has to gather them from
    // the children.
    auto* rb = root->AddComponent<RigidBody>();
    StepSeconds(3);
    EXPECT_EQ(rb->Colliders().size(), 2u);
    EXPECT_NEAR(root->transform()->position().y, 0.5f, 0.05f);  // both spheres on the ground
    // Equal spheres at x = -1 and 1 put the centre of mass midway, so the bar lands level.
    EXPECT_NEAR(root->transform()->eulerAngles().z, 0.f, 1.f);
}

TEST_F(PhysicsTest, IgnoredLayersPassThroughEachOther) {
    Ground()->SetLayer(0);
    RigidBody* ghost = Box("Ghost", {0, 2, 0});
    ghost->gameObject()->SetLayer(8);
    RigidBody* solid = Box("Solid", {5, 2, 0});
    Physics::IgnoreLayerCollision(0, 8);
    // The layers are asked for in the opposite order to the call above: the setting belongs to the
    // pair, not to a direction.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 0));
    StepSeconds(2);
    EXPECT_LT(ghost->transform()->position().y, -2.f);
    // Solid was not moved to layer 8, so it shows that the ground still holds other bodies.
    EXPECT_NEAR(solid->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, BouncinessIsAveragedBetweenTheTwoColliders) {
    GameObject* ground = Ground();
    ground->GetComponent<BoxCollider>()->bounciness = 1.f;
    RigidBody* ball = Box("Ball", {0, 3, 0});
    ball->GetComponent<BoxCollider>()->bounciness = 1.f;
    RigidBody* dull = Box("Dull", {5, 3, 0});
    float bestBall = -1, bestDull = -1;
    // Sixty steps are 1.2 s. The 2.5 m fall takes about 0.7 s of that, so the rebound falls inside
    // the loop.
    for (int i = 0; i < 60; ++i) {
        Step();
        bestBall = std::max(bestBall, ball->velocity().y);
        bestDull = std::max(bestDull, dull->velocity().y);
    }
    EXPECT_GT(bestBall, 5.f);  // comes off the ground nearly as fast as it hit it (~7 m/s)
    EXPECT_GT(bestDull, 1.5f); // half as bouncy
    // Averaging gives Dull about 3.5 m/s. Taking the larger bounciness would give about 7 and
    // break this bound; taking the smaller would fail the one above.
    EXPECT_LT(bestDull, 5.f);
}

}  // namespace
}  // namespace physics_test
