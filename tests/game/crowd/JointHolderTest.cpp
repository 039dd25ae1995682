// Dudes joining a car and leaving it.
#include "engine/anim/Figure.h"
#include "engine/services/Haptics.h"
#include "tests/game/crowd/CrowdFixture.h"

namespace {

using namespace crowd_test;
using Quorvi::SDK::Systems::DataDistributor;
using Quorvi::Trundle::Enums::MaterialColorType;

TEST_F(CrowdTest, TwoCarsTouchingOneDudeInOneStepTheFirstWins) {
    TestCar a = MakeCar("A", false, 2);
    TestCar b = MakeCar("B", false, 2, {5, 0, 0});
    JointHolder* d = MakeDude("D");
    Step();
    // Both contacts come without a step in between, as when two cars hit the dude in the same
    // physics step. The second must find the dude already taken and leave no trace on the other
    // car: no count, no list entry, no occupied point.
    Touch(d, a);
    Touch(d, b);
    EXPECT_EQ(d->modifiers.Get(), a.modifiers);
    EXPECT_EQ(a.modifiers->DudesCount(), 1);
    EXPECT_EQ(b.modifiers->DudesCount(), 0);
    EXPECT_TRUE(b.modifiers->dudeslist.empty());
    EXPECT_TRUE(b.points[0]->IsAvailable());
}

TEST_F(CrowdTest, OnlyThePlayersCarIsPaidAndTapsOnAJoin) {
    struct Case {
        bool player;
        int coins, taps;
    } cases[] = {{true, 1, 1}, {false, 0, 0}};
    for (auto c : cases) {
        TestCar car = MakeCar(c.player ? "Player" : "Bot", c.player, 2);
        JointHolder* d = MakeDude("D");
        Step();
        // The coins and the taps run on from one case to the next, since the world is not rebuilt
        // in this loop. Only the difference across the touch is compared.
        int coinsBefore = DataDistributor::CurrentCoins().Value();
        int tapsBefore = engine::Haptics::Count(engine::HapticImpact::Rigid);
        Touch(d, car);
        EXPECT_EQ(DataDistributor::CurrentCoins().Value() - coinsBefore, c.coins) << c.player;
        EXPECT_EQ(engine::Haptics::Count(engine::HapticImpact::Rigid) - tapsBefore, c.taps) << c.player;
        EXPECT_EQ(d->ColorChanger()->currentColor, MaterialColorType::Red);
        EXPECT_TRUE(d->animator->GetBool("Run"));
    }
    EXPECT_EQ(engine::Haptics::Count(engine::HapticImpact::Medium) + engine::Haptics::Count(engine::HapticImpact::Heavy), 0);
}

// A dude that touches a full car is not taken: it stays a free road dude
// (no colour, no coin, no run) and can join once the car has room again.
TEST_F(CrowdTest, ADudeTouchingAFullCarStaysFreeAndJoinsLater) {
    TestCar car = MakeCar("Car", true, 1);
    // Fills the car's only point, so the touch below finds no room.
    Attached("First", car);
    JointHolder* d = MakeDude("Late", {2, 0, 10});
    Step();
    int coins = DataDistributor::CurrentCoins().Value();
    int taps = engine::Haptics::Count(engine::HapticImpact::Rigid);
    Touch(d, car);
    EXPECT_FALSE(d->isConnected);
    EXPECT_TRUE(d->Free());
    EXPECT_EQ(d->state(), JointHolder::State::Free);
    EXPECT_EQ(d->transform()->parent(), nullptr);
    EXPECT_EQ(d->ColorChanger()->currentColor, MaterialColorType::Default);
    EXPECT_FALSE(d->animator->GetBool("Run"));
    EXPECT_EQ(DataDistributor::CurrentCoins().Value(), coins);
    EXPECT_EQ(engine::Haptics::Count(engine::HapticImpact::Rigid), taps);
    EXPECT_EQ(car.modifiers->DudesCount(), 1);

    // Frees the point at once, without waiting for the removed dude to disappear. The next touch
    // can therefore take the same point in the same frame.
    car.points[0]->RemovePusher(ObstacleType::Kicker);
    Touch(d, car);
    EXPECT_TRUE(d->isConnected);
    EXPECT_EQ(car.points[0]->Pusher(), d);
}

TEST_F(CrowdTest, AJoiningDudeStopsRoaming) {
    TestCar car = MakeCar("Car", false, 1);
    JointHolder* d = MakeDude("D");
    Step(2);
    // Confirms that the dude was roaming before the touch. Without this check the test would also
    // pass for a dude that never roamed.
    ASSERT_TRUE(d->agent->enabled());
    Touch(d, car);
    EXPECT_FALSE(d->agent->enabled());
    EXPECT_FALSE(d->mobBrain->enabled());
}

// On arrival both hands are on their grips: the twin's hand bodies are put
// there and recorded by the joints, and the animated hands follow the
// grips by IK while the car drives on.
TEST_F(CrowdTest, AnArrivedDudeGripsWithBothHands) {
    TestCar car = MakeCar("Car", true, 1);
    Step();
    // The car is already moving when the dude joins. In the 0.3 s stepped below it covers about 8
    // x 0.3 = 2.4 units, so a hand left at its arrival position would miss the 0.03 limit by far.
    car.body->SetVelocity({0, 0, 8});
    JointHolder* d = Attached("D", car);
    PusherPoint* p = car.points[0];
    EXPECT_EQ(d->state(), JointHolder::State::Attached);
    EXPECT_FLOAT_EQ(d->Puppet()->mappingWeight, 1.f);
    auto* figure = d->GetComponent<engine::Figure>();
    // The order matters: the index is shared with the point's joints and the dude's hand bodies,
    // so 0 is the left side and 1 the right in all three.
    const char* handBones[] = {"LeftHand", "RightHand"};
    StepSeconds(0.3f);
    for (int i = 0; i < 2; ++i) {
        engine::ConfigurableJoint* j = p->joints[i].Get();
        EXPECT_EQ(j->connectedBody.Get(), d->hands[i].Get()) << i;
        engine::Vector3 grip = PusherPoint::GripPosition(*j);
        EXPECT_LT(engine::math::Distance(figure->Bone(handBones[i])->position(), grip), 0.03f)
            << handBones[i] << " on its grip of a car at 8 m/s";
    }
}

TEST_F(CrowdTest, ChangeAnimationSpeedSetsRunSpeedToASpeedOverThirty) {
    JointHolder* d = MakeDude("D");
    // 30 / 30 = 1, the speed at which the parameter reaches exactly 1.
    d->ChangeAnimationSpeed(30);
    EXPECT_FLOAT_EQ(d->animator->GetFloat("RunSpeed"), 1.f);
}

// How each obstacle takes a dude off, attached or still flying: the point is
// free at once, the dude leaves the car's list (a wall excepted), goes limp
// or sinks, goes 2 units into the ground and is destroyed on time.
TEST_F(CrowdTest, EachObstacleTakesADudeOffItsWay) {
    struct Case {
        ObstacleType obstacle;
        float destroyedAfter;  // seconds from the removal; 0: never
        bool limpAtOnce;       // the twin simulates from the removal
    } cases[] = {
        {ObstacleType::Kicker, 3 + 1, true},
        {ObstacleType::Gate, 3 + 1, true},
        {ObstacleType::Shower, 3 + 3, true},
        {ObstacleType::Lava, 1 + 3 + 3, false},
        {ObstacleType::Wall, 0, false},
    };
    for (bool flying : {false, true})
        for (auto c : cases) {
            const std::string what = std::to_string(static_cast<int>(c.obstacle)) + (flying ? " flying" : " attached");
            TestCar car = MakeCar("Car " + what, false, 2);
            JointHolder* d = MakeDude("D", {0, 0, -10});
            Step();
            Touch(d, car);
            // Flying cases stop halfway to the car. Attached ones wait for the flight, the turn
            // and a small margin, so that the dude has fully arrived before it is taken off.
            StepSeconds(flying ? kFlight / 2 : kFlight + kTurn + 0.05f);
            engine::Vector3 at = d->transform()->position();
            // A value that neither path sets by itself, so the check below can tell them apart: a
            // removal in flight puts the weight back to 1, while one from the attached state
            // leaves the 0.5 alone.
            d->Puppet()->SetMappingWeight(0.5f);
            car.points[0]->RemovePusher(c.obstacle);

            EXPECT_TRUE(car.points[0]->IsAvailable()) << what;
            EXPECT_EQ(car.points[0]->joints[0]->connectedBody.Get(), nullptr) << what;
            EXPECT_EQ(d->transform()->parent(), nullptr) << what;
            EXPECT_EQ(d->state(), JointHolder::State::Leaving) << what;
            EXPECT_LT(engine::math::Distance(d->transform()->position(), at), 1e-4f) << what;
            EXPECT_FALSE(d->InRoadToCar.IsActive()) << what;
            EXPECT_FLOAT_EQ(d->Puppet()->mappingWeight, flying ? 1.f : 0.5f) << what;
            // The flag stays true after the removal, so it does not say whether a dude is still on
            // a car. The state does that.
            EXPECT_TRUE(d->isConnected) << what;
            // A wall is the exception: the dude loses its point and its parent, but it keeps its
            // link to the car and its place in the car's list. It is also never destroyed, and
            // must not have moved after 10 s.
            bool wall = c.obstacle == ObstacleType::Wall;
            EXPECT_EQ(d->modifiers.Get(), wall ? car.modifiers : nullptr) << what;
            EXPECT_EQ(car.modifiers->dudeslist.size(), wall ? 1u : 0u) << what;
            EXPECT_EQ(Twin(d)->activeSelf(), c.limpAtOnce) << what;

            // The raw pointer stays non-null after the dude is destroyed and must not be followed
            // then. This reference turns null instead, so it is what the checks on the lifetime
            // use.
            engine::Ref<JointHolder> alive = d;
            if (c.destroyedAfter == 0) {
                StepSeconds(10);
                ASSERT_TRUE(alive) << what;
                EXPECT_LT(engine::math::Distance(d->transform()->position(), at), 1e-4f) << what;
                continue;
            }
            // Looks 0.1 s before the expected end and again 0.1 s after it. For the kicker that
            // means alive at 3.9 s and gone at 4.1 s.
            StepSeconds(c.destroyedAfter - 0.1f);
            ASSERT_TRUE(alive) << what;
            EXPECT_FALSE(Twin(d)->activeSelf()) << what << ": the twin is off for the last slide";
            // Lava first moves the dude by its endPosition and only then lets it sink the last 2
            // units, so its end height is lower by both. The other obstacles start that last slide
            // at the height of the removal.
            engine::Vector3 sunk = at - (c.obstacle == ObstacleType::Lava ? d->endPosition : engine::Vector3(0));
            EXPECT_NEAR(d->transform()->position().y, sunk.y - 2.f, 0.15f) << what;
            StepSeconds(0.2f);
            EXPECT_FALSE(alive) << what;
        }
}

// Out of view a road dude costs no animation and no roaming; its trigger
// stays, so a car still collects it.
TEST_F(CrowdTest, RoadDudesFarFromTheCameraAreNotAnimated) {
    auto* cam = MakeWith<engine::Camera>("Main Camera");
    cam->gameObject()->SetTag("MainCamera");
    struct Case {
        float z;
        // The camera stands at 0, so each number is also the distance along the track. Dudes at 69
        // and at -60 are both shown and those at 80 and -80 are not: the distance decides, not the
        // side.
        bool shown;
    } cases[] = {{10, true}, {69, true}, {-60, true}, {80, false}, {-80, false}};
    std::vector<JointHolder*> dudes;
    for (auto c : cases) dudes.push_back(MakeDude("D", {0, 0, c.z}));
    Step(2);
    for (size_t i = 0; i < dudes.size(); ++i) {
        EXPECT_EQ(dudes[i]->animator->enabled(), cases[i].shown) << cases[i].z;
        EXPECT_EQ(dudes[i]->agent->enabled(), cases[i].shown) << cases[i].z;
        EXPECT_EQ(dudes[i]->mobBrain->enabled(), cases[i].shown) << cases[i].z;
    }
    TestCar car = MakeCar("Car", false, 1, {0, 0, 80});
    // Picks the dude at 80, which has just been checked to be switched off. It must still join a
    // car that touches it.
    Touch(dudes[3], car);
    EXPECT_TRUE(dudes[3]->isConnected);
    // Brings the camera to about 10 units from that dude. The animator must come back on for a
    // dude that has joined a car too, not only for one on the road.
    cam->transform()->SetPosition({0, 0, 70});
    Step();
    EXPECT_TRUE(dudes[3]->animator->enabled());
}

}  // namespace
