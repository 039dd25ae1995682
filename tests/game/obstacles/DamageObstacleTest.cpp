// The damage obstacle: a hit once per visit, a shove away from its centre
// line, dudes knocked off and the car's dude count lowered.
#include <cmath>

#include "engine/core/Random.h"
#include "game/crowd/Feedback.h"
#include "game/obstacles/DamageObstacle.h"
#include "tests/game/obstacles/HazardFixture.h"

namespace {

using namespace hazard_test;
using Quorvi::Trundle::Obstacles::DamageObstacle;
using Quorvi::Trundle::Enums::CarModifiersEffect;

class DamageObstacleTest : public HazardTest {
protected:
    DamageObstacle* MakeKicker(engine::Vector3 at = {0, 0, 20}) {
        DamageObstacle* k = MakeZone<DamageObstacle>("Kicker", at);
        k->removeDudesCount = 1;
        return k;
    }
};

TEST_F(DamageObstacleTest, ACarStayingInsideIsHitOnceAndAgainAfterLeavingAndComingBack) {
    DamageObstacle* kicker = MakeKicker();
    HazardCar car = MakeCrowdedCar("Car", false, 4);
    ASSERT_EQ(car.spawner->PusherCount(), 4);

    Place(car, {0, 0, 20});
    Step(10);  // inside all the while
    EXPECT_EQ(car.spawner->PusherCount(), 3);
    EXPECT_EQ(car.modifiers->DudesCount(), 3);
    EXPECT_TRUE(kicker->CheckDamagedCar(car.modifiers));
    EXPECT_EQ(State(kicker)["sufferedDamageCars"].dump(), R"(["Car"])");

    Place(car, {0, 0, 40});
    Step(2);
    EXPECT_FALSE(kicker->CheckDamagedCar(car.modifiers));
    Place(car, {0, 0, 20});
    Step(5);
    EXPECT_EQ(car.spawner->PusherCount(), 2);
    engine::Json state = State(kicker);
    EXPECT_EQ(state["hits"], 2);
    EXPECT_EQ(state["pushersRemoved"], 2);
}

TEST_F(DamageObstacleTest, TwoCarsAreHitOnceEachAndTheListedComponentsGoOffAtTheFirstHit) {
    DamageObstacle* kicker = MakeKicker();
    kicker->transform()->SetLocalScale({3, 1, 1});  // wide enough for two cars side by side
    auto* lamp = MakeWith<FeedbackPlayer>("Lamp");
    auto* spinner = MakeWith<FeedbackPlayer>("Spinner");
    kicker->componentsToDisableOnHit = {lamp, nullptr, spinner};
    HazardCar a = MakeCrowdedCar("A", false, 3, {-4, 0, 0});
    HazardCar b = MakeCrowdedCar("B", false, 3, {4, 0, 0});

    Place(a, {-4, 0, 20});
    Step();
    EXPECT_FALSE(lamp->enabled());
    EXPECT_FALSE(spinner->enabled());
    Place(b, {4, 0, 20});
    Step(10);
    EXPECT_EQ(a.spawner->PusherCount(), 2);
    EXPECT_EQ(b.spawner->PusherCount(), 2);
    EXPECT_EQ(State(kicker)["hits"], 2);
    EXPECT_EQ(State(kicker)["sufferedDamageCars"].dump(), R"(["A","B"])");
}

TEST_F(DamageObstacleTest, TheShoveGrowsWithTheSidewaysOffsetAndPushesAwayFromTheCentreLine) {
    struct Case {
        float x;             // car's sideways offset; the obstacle is 4 m ahead
        float pushForce, minimalPushForce;
        float expectedVx;    // m/s from the impulse on the 1000 kg car
    };
    const Case cases[] = {
        {3, 5000, 1000, 3.0f},    // k = 0.6: 3000 N*s
        {-3, 5000, 1000, -3.0f},  // the other side, pushed the other way
        {0.3f, 5000, 1000, 1.0f}, // k ~ 0.075: the minimum holds
        {3, 1000, 1000, 1.0f},    // the shipped values: always 1000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.x << ", pushForce " << c.pushForce);
        DamageObstacle* kicker = MakeKicker({0, 0, 4});
        kicker->pushForce = c.pushForce;
        kicker->minimalPushForce = c.minimalPushForce;
        HazardCar car = MakeCrowdedCar("Car", false, 0, {c.x, 0, 0});
        kicker->PushCar(car.modifiers);
        Step();
        EXPECT_NEAR(car.body->velocity().x, c.expectedVx, 0.05f);
        EXPECT_NEAR(car.body->velocity().z, 0, 1e-3f);
        EXPECT_GT(car.body->angularVelocity().y * c.x, 0) << "spun the same way as pushed";
        TearDown();
        SetUp();
    }
}

TEST_F(DamageObstacleTest, ACarOnTheCentreLineGoesToTheSideTheSeededRandomPicks) {
    // Which side a seed picks, read from the engine's generator itself.
    auto sideFor = [](uint32_t seed) {
        engine::Random::InitState(seed);
        return engine::Random::value() < 0.5f ? -1.f : 1.f;
    };
    uint32_t leftSeed = 0, rightSeed = 0;
    for (uint32_t s = 1; s < 100 && (!leftSeed || !rightSeed); ++s) (sideFor(s) < 0 ? leftSeed : rightSeed) = s;
    ASSERT_TRUE(leftSeed && rightSeed);

    DamageObstacle* kicker = MakeKicker({0, 0, 4});
    kicker->pushForce = 5000;
    kicker->minimalPushForce = 0;  // so the strength shows k
    for (uint32_t seed : {leftSeed, rightSeed, leftSeed}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        HazardCar car = MakeCrowdedCar("Car", false, 0, {0, 0, 0});
        engine::Random::InitState(seed);
        kicker->PushCar(car.modifiers);
        Step();
        EXPECT_NEAR(car.body->velocity().x, sideFor(seed) * 0.5f, 0.02f) << "k = 0.1: 500 N*s";
        engine::DestroyImmediate(car.root);
    }
}

TEST_F(DamageObstacleTest, TheDudeCountFallsByTheWholeAmountWhateverWasOnTheCar) {
    struct Case {
        int removeDudesCount;
        int attached;
        int expectedPushers;  // the spawner's count after the hit
        int expectedDudes;    // the car's dude count after the hit
        int expectedRemoved;  // in the stats
    };
    const Case cases[] = {
        {0, 2, 2, 2, 0},   // removes nobody, count untouched
        {-1, 2, 2, 2, 0},  // nor does a negative amount raise it
        {2, 3, 1, 1, 2},
        {3, 1, 0, 0, 1},   // fewer attached: the count still drops by 3, to its floor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "remove " << c.removeDudesCount << " of " << c.attached);
        DamageObstacle* kicker = MakeKicker();
        kicker->removeDudesCount = c.removeDudesCount;
        HazardCar car = MakeCrowdedCar("Car", false, c.attached);
        kicker->OnTriggerEnter(car.collider);
        EXPECT_EQ(car.spawner->PusherCount(), c.expectedPushers);
        EXPECT_EQ(car.modifiers->DudesCount(), c.expectedDudes);
        engine::Json state = State(kicker);
        EXPECT_EQ(state["hits"], 1);
        EXPECT_EQ(state["pushersRemoved"], c.expectedRemoved);
        TearDown();
        SetUp();
    }
}

TEST_F(DamageObstacleTest, ThePlayersCarGetsATapAndTheEffectAndIsHitEvenWithoutABody) {
    DamageObstacle* kicker = MakeKicker();
    kicker->useEffect = true;
    kicker->effectType = CarModifiersEffect::SquashEasy;
    kicker->useForce = true;
    kicker->removeDudesCount = 2;
    HazardCar player = MakeCrowdedCar("Player", true, 3);
    auto* squash = MakeWith<FeedbackPlayer>("Squash");
    auto* squashEasy = MakeWith<FeedbackPlayer>("SquashEasy");
    player.modifiers->squashFeedbacks = squash;
    player.modifiers->squashEasyFeedbacks = squashEasy;
    player.modifiers->physContainer = nullptr;  // no body: no shove, the rest still happens
    HazardCar bot = MakeCrowdedCar("Bot", false, 1, {8, 0, 0});

    kicker->OnTriggerEnter(player.collider);
    EXPECT_EQ(Medium(), 1);
    EXPECT_EQ(squashEasy->playCount, 1);
    EXPECT_EQ(squash->playCount, 0);
    EXPECT_EQ(player.spawner->PusherCount(), 1);
    EXPECT_EQ(player.modifiers->DudesCount(), 1);

    kicker->OnTriggerEnter(bot.collider);
    EXPECT_EQ(Medium(), 1) << "a bot's hit makes no tap";

    // Something that is not a car, or a car without a crowd, is ignored.
    auto* prop = MakeWith<engine::BoxCollider>("Barrel");
    auto* bare = MakeWith<CarModifiers>("Bare");
    kicker->OnTriggerEnter(prop);
    kicker->OnTriggerEnter(bare->gameObject()->AddComponent<engine::BoxCollider>());
    EXPECT_EQ(State(kicker)["hits"], 2);
}

}  // namespace
