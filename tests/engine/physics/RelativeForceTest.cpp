// Pushes and spins given in the body's own axes.
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, RelativeVelocityChangesActAlongTheBodysOwnAxes) {
    RigidBody* rb = Box("Body", {0, 10, 0}, 3);
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    rb->transform()->SetRotation(math::Euler(0, 90, 0));  // forward is world +x, right is world -z
    Step();
    rb->AddRelativeForce({0, 0, 2}, ForceMode::VelocityChange);
    rb->AddRelativeTorque({1, 0, 0}, ForceMode::VelocityChange);
    EXPECT_EQ(rb->velocity(), Vector3(0)) << "instant changes wait for the step";
    Step();
    EXPECT_NEAR(math::Distance(rb->velocity(), {2, 0, 0}), 0.f, 1e-4f) << "mass plays no part";
    EXPECT_NEAR(math::Distance(rb->angularVelocity(), {0, 0, -1}), 0.f, 1e-4f) << "inertia plays no part";
}

}  // namespace
}  // namespace physics_test
