// The boost pad: a car entering it gets its full boost, every entering
// collider starts it over.
#include "game/obstacles/SpeedUpTrack.h"
#include "tests/game/obstacles/HazardFixture.h"

namespace {

using namespace hazard_test;
using Quorvi::Trundle::Obstacles::SpeedUpTrack;

class SpeedUpTrackTest : public HazardTest {};

TEST_F(SpeedUpTrackTest, ACarDrivingOverThePadIsBoosted) {
    SpeedUpTrack* pad = MakeZone<SpeedUpTrack>("Pad", {0, 0, 20});
    HazardCar car = MakeCrowdedCar("Car", false, 2);
    car.modifiers->speedUpTime = 1.25f;
    car.modifiers->minSpeed = 8;
    car.modifiers->speedPerDude = 1;
    EXPECT_FLOAT_EQ(car.modifiers->MaxSpeed(), 10);

    Place(car, {0, 0, 20});
    Step();
    EXPECT_FLOAT_EQ(car.modifiers->speedUpTimeLeft, 1.25f);
    EXPECT_FLOAT_EQ(car.modifiers->MaxSpeed(), 10000) << "the boost lifts the cap";

    car.modifiers->speedUpTimeLeft = 0.2f;
    Step(5);  // staying on the pad does not restart it
    EXPECT_FLOAT_EQ(car.modifiers->speedUpTimeLeft, 0.2f);

    // A second collider of the car entering restarts it.
    pad->OnTriggerEnter(car.root->AddComponent<engine::SphereCollider>());
    EXPECT_FLOAT_EQ(car.modifiers->speedUpTimeLeft, 1.25f);
    EXPECT_EQ(State(pad)["hits"], 2);

    pad->OnTriggerEnter(MakeWith<engine::BoxCollider>("Barrel"));
    EXPECT_EQ(State(pad)["hits"], 2);
}

}  // namespace
