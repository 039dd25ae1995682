// Sand: a car inside keeps its slow-down timer full; leaving lets it run out.
#include "game/obstacles/SandBarrier.h"
#include "tests/game/obstacles/HazardFixture.h"

namespace {

using namespace hazard_test;
using Quorvi::Trundle::Obstacles::SandBarrier;

class SandBarrierTest : public HazardTest {};

TEST_F(SandBarrierTest, ACarIsSlowedEveryStepItIsInTheSand) {
    SandBarrier* sand = MakeZone<SandBarrier>("Sand", {0, 0, 20}, {6, 2, 10});
    HazardCar car = MakeCrowdedCar("Car", false, 2);
    car.modifiers->slowDownTime = 1.5f;
    Step();
    EXPECT_EQ(car.modifiers->slowDownTimeLeft, 0) << "not slowed before the sand";

    Place(car, {0, 0, 20});
    Step();  // the entry report; the stays follow
    for (int i = 0; i < 5; ++i) {
        car.modifiers->slowDownTimeLeft = 0.1f;  // as if the timer had nearly run out
        Step();
        EXPECT_FLOAT_EQ(car.modifiers->slowDownTimeLeft, 1.5f) << "step " << i;
    }
    const int hits = State(sand)["hits"];
    EXPECT_GE(hits, 5);

    Place(car, {0, 0, 60});
    Step(2);
    car.modifiers->slowDownTimeLeft = 0.1f;
    Step(3);
    EXPECT_FLOAT_EQ(car.modifiers->slowDownTimeLeft, 0.1f) << "out of the sand the timer is left to run";
    EXPECT_EQ(State(sand)["hits"], hits) << "an exit report slows nothing";
}

TEST_F(SandBarrierTest, AnythingButACarIsIgnored) {
    SandBarrier* sand = MakeZone<SandBarrier>("Sand", {0, 0, 20});
    sand->OnTriggerStay(MakeWith<engine::BoxCollider>("Barrel"));
    EXPECT_EQ(State(sand)["hits"], 0);
    EXPECT_TRUE(State(sand)["lastActionTime"].is_null());
}

}  // namespace
