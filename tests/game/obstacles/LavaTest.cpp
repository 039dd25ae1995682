// Lava: one dude at a time off a car staying in it, one timer per lava.
#include <vector>

#include "engine/core/Time.h"
#include "game/crowd/Feedback.h"
#include "game/obstacles/Lava.h"
#include "tests/game/obstacles/HazardFixture.h"

namespace {

using namespace hazard_test;
using Quorvi::Trundle::Obstacles::Lava;

class LavaTest : public HazardTest {
protected:
    Lava* MakeLava() {
        Lava* lava = MakeZone<Lava>("Lava", {0, 0, 20}, {30, 2, 8});
        lava->timeBeforeDeath = 2;
        return lava;
    }

    // Steps `seconds`, noting the engine time of every step in which a
    // dude came off any of the cars.
    std::vector<float> TakesDuring(float seconds, const std::vector<HazardCar*>& cars) {
        std::vector<float> takes;
        auto total = [&] {
            int n = 0;
            for (HazardCar* c : cars) n += c->spawner->PusherCount();
            return n;
        };
        int before = total();
        const int frames = static_cast<int>(seconds / frameDelta + 0.5f);
        for (int i = 0; i < frames; ++i) {
            Step();
            for (int now = total(); before > now; --before) takes.push_back(engine::Time::time);
        }
        return takes;
    }
};

TEST_F(LavaTest, FreshLavaTakesADudeAtOnceThenOneEveryPeriod) {
    Lava* lava = MakeLava();
    HazardCar car = MakeCrowdedCar("Car", true, 5);
    auto* shrink = MakeWith<FeedbackPlayer>("Shrink");
    car.modifiers->reduceSizeFastFeedbacks = shrink;
    const int tapsBefore = Medium();

    Place(car, {0, 0, 20});
    const float entered = engine::Time::time;
    std::vector<float> takes = TakesDuring(5, {&car});
    ASSERT_EQ(takes.size(), 3u);
    EXPECT_LT(takes[0] - entered, 0.1f) << "the first stay report takes one";
    for (int i = 1; i < 3; ++i) {
        EXPECT_GT(takes[i] - takes[i - 1], 2.f);
        EXPECT_LT(takes[i] - takes[i - 1], 2.1f);
    }
    EXPECT_EQ(car.modifiers->DudesCount(), 2);
    EXPECT_EQ(shrink->playCount, 3);
    EXPECT_EQ(Medium() - tapsBefore, 3);
    engine::Json state = State(lava);
    EXPECT_EQ(state["hits"], 3);
    EXPECT_EQ(state["pushersRemoved"], 3);
    EXPECT_FLOAT_EQ(state["deathTime"].get<float>(), lava->deathTime);
    EXPECT_NEAR(lava->deathTime, takes[2] + 2, 0.03f);
}

TEST_F(LavaTest, TwoCarsInsideShareOneTimer) {
    MakeLava();
    HazardCar a = MakeCrowdedCar("A", false, 4, {-6, 0, 0});
    HazardCar b = MakeCrowdedCar("B", false, 4, {6, 0, 0});
    Place(a, {-6, 0, 20});
    Place(b, {6, 0, 20});
    std::vector<float> takes = TakesDuring(5, {&a, &b});
    EXPECT_EQ(takes.size(), 3u) << "together they lose one dude per period";
    EXPECT_EQ(a.spawner->PusherCount() + b.spawner->PusherCount(), 5);
}

TEST_F(LavaTest, ATakenDudeFallsOffRatherThanSinking) {
    Lava* lava = MakeLava();
    HazardCar car = MakeCrowdedCar("Car", false, 2);
    JointHolder* last = car.points[1]->Pusher();
    ASSERT_NE(last, nullptr);
    Step();
    lava->OnTriggerStay(car.collider);
    EXPECT_EQ(last->state(), JointHolder::State::Leaving);
    // A falling dude's twin goes limp where it is; a sinking one's is switched off.
    EXPECT_TRUE(Twin(last)->activeSelf());
    EXPECT_EQ(last->Puppet()->state(), engine::RagdollState::Dead);

    // Not a car with a crowd: no take, and the timer is left alone.
    const float deathTime = lava->deathTime;
    lava->deathTime = 0;
    auto* bare = MakeWith<CarModifiers>("Bare");
    lava->OnTriggerStay(bare->gameObject()->AddComponent<engine::BoxCollider>());
    EXPECT_EQ(lava->deathTime, 0);
    EXPECT_GT(deathTime, 0);
}

}  // namespace
