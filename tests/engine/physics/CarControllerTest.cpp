// The raycast car: top speed, steering, brake rules, a held car.
#include "engine/physics/CarController.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace physics_test {
namespace {

class CarTest : public PhysicsTest {
protected:
    // Builds a road from z = -50 to z = 350 with its top at y = 0, and a car slightly above it at
    // z = 0. The car still has to drop onto its wheels, so tests step a little before they drive.
    CarController* MakeCar(float topSpeed) {
        GameObject* road = Ground();  // a long road: 400 m ahead
        road->transform()->SetPosition({0, -0.5f, 150});
        road->GetComponent<BoxCollider>()->size = {100, 1, 400};
        GameObject* car = Make("Car");
        car->transform()->SetPosition({0, 0.8f, 0});
        auto* box = car->AddComponent<BoxCollider>();
        box->size = {1.8f, 0.6f, 3.6f};
        auto* rb = car->AddComponent<RigidBody>();
        rb->SetMass(1000);
        // A centre of mass below the object's origin makes the car harder to tip over in turns.
        rb->SetCenterOfMass({0, -0.3f, 0});
        auto* c = car->AddComponent<CarController>();
        c->topSpeed = topSpeed;
        return c;
    }
    RigidBody* Body(CarController* c) { return c->GetComponent<RigidBody>(); }
    // Holds the throttle at full and calls Move before every step, turning the seconds into whole
    // steps of 0.02 s: 8 s gives 400.
    void Drive(CarController* c, float seconds, float steer = 0, float footbrake = 0) {
        for (int i = 0, n = static_cast<int>(seconds / 0.02f); i < n; ++i) {
            c->Move(steer, 1, footbrake, 0);
            Step();
        }
    }
};

TEST_F(CarTest, FullThrottleReachesAndHoldsTheTopSpeed) {
    CarController* car = MakeCar(60);
    Step(60);  // settle on the suspension
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(car->WheelGrounded(i));
    Drive(car, 8);
    EXPECT_NEAR(car->CurrentSpeed(), 60.f, 1.5f);
    Drive(car, 3);
    EXPECT_NEAR(car->CurrentSpeed(), 60.f, 1.5f);
    // Tighter than the tolerance above, which would let the speed reach 61.5.
    EXPECT_LT(car->CurrentSpeed(), 61.f);
    EXPECT_GT(car->transform()->position().z, 50.f);       // forward is +z
    EXPECT_NEAR(car->transform()->position().x, 0.f, 0.5f); // straight
}

TEST_F(CarTest, LoweringTheTopSpeedSlowsTheCarToIt) {
    CarController* car = MakeCar(80);
    Step(20);
    Drive(car, 8);
    car->topSpeed = 30;
    // The throttle is still at full here, so the new limit itself has to slow the car from about
    // 80 to 30 within a second.
    Drive(car, 1);
    EXPECT_NEAR(car->CurrentSpeed(), 30.f, 1.f);
}

TEST_F(CarTest, SteeringTurnsTheWheelsByTheAskedAngleAndTheCarThatWay) {
    CarController* car = MakeCar(40);
    car->maxSteerAngle = 20;
    Step(20);
    Drive(car, 3);
    car->Move(0.5f, 1, 0, 0);
    // Half of the 20 degree maximum is 10. It is read before any step, so Move itself must set the
    // angle.
    EXPECT_NEAR(car->CurrentSteerAngle(), 10.f, 1e-3f);
    EXPECT_NEAR(car->WheelSteerAngle(2), 0.f, 1e-3f);  // rear wheels do not steer
    Drive(car, 2, 0.5f);
    // Positive steering turns right: heading swings from +z towards +x.
    Vector3 fwd = car->transform()->forward();
    EXPECT_GT(fwd.x, 0.3f);
    EXPECT_GT(car->transform()->position().x, 1.f);
    car->Move(-1, 1, 0, 0);
    EXPECT_NEAR(car->CurrentSteerAngle(), -20.f, 1e-3f);
    car->Move(3, 1, 0, 0);  // inputs are clamped
    EXPECT_NEAR(car->CurrentSteerAngle(), 20.f, 1e-3f);
}

TEST_F(CarTest, OnlyANegativeFootBrakeBrakesOrReverses) {
    CarController* car = MakeCar(50);
    Step(20);
    Drive(car, 5, 0, 1);  // a positive foot brake is ignored
    EXPECT_GT(car->CurrentSpeed(), 45.f);
    // 250 steps are 5 s with the throttle at zero. The speed is checked about 2 s in, while the
    // car is still braking or nearly stopped, because it picks up again in reverse.
    for (int i = 0; i < 250; ++i) {
        car->Move(0, 0, -1, 0);
        Step();
        if (i == 100) {
            EXPECT_LT(car->CurrentSpeed(), 10.f);
        }
    }
    // Projecting the velocity onto the car's forward gives a signed speed, so driving backwards
    // shows as negative.
    float forward = math::Dot(Body(car)->velocity(), car->transform()->forward());
    EXPECT_LT(forward, 0.f);  // braked to a stop, then reversing
}

TEST_F(CarTest, ATopSpeedOfZeroHoldsTheCarButLetsItFall) {
    CarController* car = MakeCar(0);
    // Lifted to 3 m so that there is a fall to see. Under full throttle z must hold still while y
    // drops, so the hold may not freeze the whole body.
    car->transform()->SetPosition({0, 3, 0});
    float startZ = car->transform()->position().z;
    Drive(car, 2);
    EXPECT_NEAR(car->transform()->position().z, startZ, 0.05f);
    EXPECT_LT(car->transform()->position().y, 1.2f);  // came down onto its wheels
}

}  // namespace
}  // namespace physics_test
