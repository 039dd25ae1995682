// The shake trigger: shakes the camera only for a player's car strictly
// within reach, says so when there is no player, and follows hammer hits
// while enabled.
#include <gtest/gtest.h>

#include "game/obstacles/ShakeTrigger.h"
#include "tests/game/obstacles/ShakeFixture.h"

namespace {

using engine::Vector3;

// Calls the trigger's UseShake directly or through hammer events and checks what arrives at the
// camera. A request passes three gates: a player registered with the game manager, a distance
// below distanceForShake, and a camera controller to hand the magnitude to. The tests take one of
// these away at a time and look at the recorder or the real shaker, at the log, and at
// lastActionTime, which stays null until a shake has gone out.
constexpr const char* kNoPlayer = "Player instance in GameManager are null, shake cannot be played";

class ShakeTriggerTest : public obstacles_test::ShakeTest {
protected:
    ShakeTrigger* MakeTrigger(const Vector3& at = {0, 0, 0}) {
        auto* t = MakeWith<ShakeTrigger>("Hammer");
        t->transform()->SetPosition(at);
        t->shakeMagnitude = 0.7f;
        t->distanceForShake = 20;
        return t;
    }
};

TEST_F(ShakeTriggerTest, ShakesOnlyWhenThePlayerIsStrictlyCloserThanTheDistance) {
    MakePlayer();
    MakeRig();
    auto* shakes = RecordShakes();
    auto* trigger = MakeTrigger({0, 3, 100});
    Step();
    struct Case {
        Vector3 player;
        bool shakes;
    };
    // The distances are 19.9, 20, 20, 0 and 30 against a reach of 20. The slanted case is 12
    // across and 16 along, and the root of 144 + 256 is 20: neither axis alone comes near the
    // limit, so both must be counted.
    const Case cases[] = {
        {{0, 3, 100 - 19.9f}, true},
        {{0, 3, 80}, false},       // exactly 20 m
        {{12, 3, 116}, false},     // 20 m on a slant
        {{0, 3, 100}, true},       // right under it
        {{0, 3, 130}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "player at z " << c.player.z << ", x " << c.player.x);
        // The cases share one recorder; without this an earlier shake would be counted again.
        shakes->shakes.clear();
        player->transform()->SetPosition(c.player);
        trigger->UseShake();
        // Fatal on a mismatch, so the element read below is there.
        ASSERT_EQ(shakes->shakes.size(), c.shakes ? 1u : 0u);
        if (c.shakes) {
            EXPECT_FLOAT_EQ(shakes->shakes[0], 0.7f);
        }
    }
    // Being out of reach is an ordinary outcome and must not be reported as a missing player.
    EXPECT_FALSE(log.Contains(kNoPlayer));
}

TEST_F(ShakeTriggerTest, AShakeReachesTheRealShakerAndIsCountedInTheDump) {
    MakePlayer({0, 0, 5});
    MakeRig();
    auto* trigger = MakeTrigger();
    Step();
    engine::Json state;
    trigger->ExposeState(state);
    EXPECT_TRUE(state["lastActionTime"].is_null());

    trigger->UseShake();
    EXPECT_EQ(shaker->RunningShakes(), 1);
    // The real shaker writes the magnitude into the first key of its curve, which the rig had set
    // to 1.
    EXPECT_FLOAT_EQ(shaker->shake.keys.front().y, 0.7f);
    state = {};
    trigger->ExposeState(state);
    // No step has run since UseShake, so the engine time is still that of the shake.
    EXPECT_FLOAT_EQ(state["lastActionTime"].get<float>(), engine::Time::time);
}

TEST_F(ShakeTriggerTest, WithoutAPlayerItLogsAndDoesNothing) {
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant == 0 ? "no game manager" : "no car registered");
        // Each variant needs an empty world. Tearing down first closes the set-up Google Test has
        // already run, and the last set-up is closed by its own tear-down.
        TearDown();
        SetUp();
        if (variant == 1) MakePlayer({0, 0, 1}, /*withPlayer=*/false);
        MakeRig();
        auto* shakes = RecordShakes();
        auto* trigger = MakeTrigger();
        Step();
        // Drops what building and stepping may have logged, so the message found below comes from
        // UseShake.
        log.Clear();
        trigger->UseShake();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, kNoPlayer));
        EXPECT_TRUE(shakes->shakes.empty());
        engine::Json state;
        trigger->ExposeState(state);
        EXPECT_TRUE(state["lastActionTime"].is_null());
    }
}

TEST_F(ShakeTriggerTest, WithoutACameraControllerNothingHappensAndNothingIsLogged) {
    // The player is 1 m away, well within reach, so the absent controller is the only thing that
    // stops the shake.
    MakePlayer({0, 0, 1});
    auto* trigger = MakeTrigger();
    Step();
    log.Clear();
    trigger->UseShake();
    EXPECT_TRUE(log.Entries().empty());
    engine::Json state;
    trigger->ExposeState(state);
    EXPECT_TRUE(state["lastActionTime"].is_null());
}

TEST_F(ShakeTriggerTest, FollowsBothHammerHitsWhileEnabled) {
    MakePlayer({0, 0, 1});
    MakeRig();
    auto* shakes = RecordShakes();
    auto* events = MakeWith<HammerAnimationEvents>("Hammer Head");
    auto* trigger = Make("Hammer")->AddComponent<ShakeTrigger>();
    trigger->distanceForShake = 20;
    // The source is assigned while the trigger is off, so the enabling that follows is the one
    // that finds it and subscribes to it.
    trigger->SetEnabled(false);
    trigger->animationEvents = events;
    trigger->SetEnabled(true);
    Step();

    events->HammerLeftHit();
    events->HammerRightHit();
    EXPECT_EQ(shakes->shakes.size(), 2u);

    trigger->SetEnabled(false);
    EXPECT_EQ(events->OnHammerLeftHit.Count(), 1u) << "only the built-in empty handler is left";
    EXPECT_EQ(events->OnHammerRightHit.Count(), 1u);
    // With the trigger unsubscribed these hits reach nobody who shakes, and the total stays at the
    // two from before.
    events->HammerLeftHit();
    events->HammerRightHit();
    EXPECT_EQ(shakes->shakes.size(), 2u);
}

}  // namespace
