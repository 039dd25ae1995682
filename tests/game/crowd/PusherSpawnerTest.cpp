// The pusher spawner: dudes from its pool join the car's free points;
// removals take them off from the back and say how they leave.
#include "tests/game/crowd/CrowdFixture.h"

namespace {

using namespace crowd_test;

class SpawnerTest : public CrowdTest {};

TEST_F(SpawnerTest, AddFillsOnlyTheFreePoints) {
    TestCar car = MakeCar("Car", false, 3);
    Attached("Road", car);  // one point taken by a road dude
    PusherSpawner* s = MakeSpawner(car);
    Step();
    s->Add(5);
    EXPECT_EQ(s->PusherCount(), 2);
    EXPECT_EQ(car.modifiers->DudesCount(), 3);
    EXPECT_EQ(car.modifiers->dudeslist.size(), 3u);
    for (PusherPoint* p : car.points) {
        ASSERT_FALSE(p->IsAvailable());
        EXPECT_TRUE(p->Pusher()->gameObject()->activeSelf());
        EXPECT_TRUE(p->Pusher()->isConnected);
    }
    StepSeconds(kFlight + kTurn + 0.05f);
    EXPECT_EQ(car.points[2]->Pusher()->state(), JointHolder::State::Attached);
    EXPECT_EQ(car.points[2]->Pusher()->transform()->parent(), car.container);
}

TEST_F(SpawnerTest, NothingOrLessAddsNobody) {
    TestCar car = MakeCar("Car", false, 3);
    PusherSpawner* s = MakeSpawner(car);
    Step();
    for (int v : {0, -2}) {
        s->Add(v);
        EXPECT_EQ(s->PusherCount(), 0) << v;
        PusherPoint* p = nullptr;
        EXPECT_FALSE(car.manager->TryGetOccupiedPoint(p)) << v;
    }
}

// A gate may add dudes in the very frame the car appears, before the
// spawner's first frame: the pool is made then.
TEST_F(SpawnerTest, AnAddBeforeTheFirstFrameMakesThePool) {
    TestCar car = MakeCar("Car", false, 3);
    PusherSpawner* s = MakeSpawner(car, 2);
    s->Add(1);
    ASSERT_NE(s->pusherPool, nullptr);
    EXPECT_EQ(s->PusherCount(), 1);
    EXPECT_EQ(s->pusherPool->IdleCount(), 1u);
    Step();  // the spawner's first frame keeps that pool
    EXPECT_EQ(s->pusherPool->IdleCount(), 1u);
    s->Add(1);
    EXPECT_EQ(s->PusherCount(), 2);
}

TEST_F(SpawnerTest, RemoveTakesWhatThereIsAndMayGoBelowZero) {
    TestCar car = MakeCar("Car", false, 3);
    JointHolder* road = Attached("Road", car);
    PusherSpawner* s = MakeSpawner(car);
    Step();
    s->Remove(3, ObstacleType::Lava);
    EXPECT_EQ(s->PusherCount(), -1) << "a road dude was removed, none was added";
    EXPECT_TRUE(car.points[0]->IsAvailable());
    EXPECT_EQ(road->state(), JointHolder::State::Leaving);
    EXPECT_FALSE(Twin(road)->activeSelf()) << "a sinking dude slides down animated";
    EXPECT_EQ(car.modifiers->DudesCount(), 1) << "the callers change the car's count";
    s->Remove(1, ObstacleType::Lava);
    EXPECT_EQ(s->PusherCount(), -1) << "nobody left to remove";
}

}  // namespace
