// A bot's tracker and brain: where the player is seen from the bot, and the
// steering one decision picks — dudes ahead, straightening, avoiding the
// player just ahead, conceding into obstacles while leading by a little.
#include <cmath>

#include "tests/game/crowd/BotsFixture.h"

namespace {

using namespace bots_test;

// Adds a way to start again within one test, for tables whose cases must not see each other's
// objects.
class BotBrainTest : public BotsTest {
protected:
    void Fresh() {
        // The order matters: the old world goes before a new one is built, and a world is left
        // standing for the framework's own TearDown() after the test.
        TearDown();
        SetUp();
    }
};

TEST_F(BotBrainTest, TheTrackerSeesThePlayerFromTheBot) {
    MakeRegister();
    // A 3-4-5 triangle: the offset (-3, 4) is 5 long, so the direction is (-0.6, 0.8) with no
    // awkward rounding.
    TestCar player = MakePlayer({-3, 0, 4}, 7);
    Head bot = MakeHead("Bot", {0, 0, 0});
    Step();
    ASSERT_EQ(bot.tracker->player.Get(), player.modifiers);
    EXPECT_FLOAT_EQ(bot.tracker->distanceToPlayer(), 5);
    EXPECT_EQ(bot.tracker->playerDudesCount(), 7);
    EXPECT_TRUE(bot.tracker->playerIsFront());
    EXPECT_EQ(bot.tracker->GetRelativePlayerPosition(), RelativePosition::Left);
    EXPECT_NEAR(bot.tracker->GetVectorToPlayer().x, -0.6f, 1e-5f);
    EXPECT_NEAR(bot.tracker->GetVectorToPlayer().z, 0.8f, 1e-5f);

    // Facing -z, the bot has world -x on its right, so the same player changes from front left to
    // behind right. The distance does not depend on the turn and stays 5.
    bot.root->transform()->SetEulerAngles({0, 180, 0});  // turned round: the player is behind, on its right
    EXPECT_FALSE(bot.tracker->playerIsFront());
    EXPECT_EQ(bot.tracker->GetRelativePlayerPosition(), RelativePosition::Right);
    EXPECT_EQ(State(bot.tracker)["distanceToPlayer"], 5);
}

TEST_F(BotBrainTest, ATrackerStartedFirstTakesThePlayerWhenItRegisters) {
    MakeRegister();
    Head early = MakeHead("Early", {0, 0, 0});
    Head gone = MakeHead("Gone", {0, 0, 0});
    Step();
    EXPECT_FALSE(early.tracker->HasPlayer());
    // Gone was waiting for a player just like Early. Registering the player must therefore cope
    // with a waiting tracker that has been destroyed, and still reach the other.
    engine::DestroyImmediate(gone.root);  // leaves before the player comes: nothing to call back
    TestCar player = MakePlayer({0, 0, 8});
    Step();
    EXPECT_EQ(early.tracker->player.Get(), player.modifiers);
    EXPECT_FLOAT_EQ(early.tracker->distanceToPlayer(), 8);
}

// Steering away from the player's car ahead: harder the nearer it is.
TEST_F(BotBrainTest, AvoidsThePlayerJustAhead) {
    struct Case {
        const char* what;
        engine::Vector3 player;  // relative to the bot at the origin, facing +z
        float steering;
    };
    // The points are scaled 3-4-5 triangles: (-4.8, 6.4) is 8 away and (-7.2, 9.6) is 12. A player
    // on the left gives positive steering, to the right, and the other way round. The strength is
    // 0.5 at 8 and has reached its full 1 at 5, where it stays at a distance of 1.
    const Case cases[] = {
        {"8 ahead on the left", {-4.8f, 0, 6.4f}, 0.5f},
        {"5 ahead on the left", {-3, 0, 4}, 1},
        {"8 ahead on the right", {4.8f, 0, 6.4f}, -0.5f},
        {"1 ahead on the right", {0.6f, 0, 0.8f}, -1},
        {"12 ahead: too far, it straightens", {-7.2f, 0, 9.6f}, 0.07f},
        {"5 behind: not ahead, it straightens", {-3, 0, -4}, 0.07f},
    };
    MakeRegister();
    TestCar player = MakePlayer({0, 0, 50});
    Head bot = MakeHead("Bot", {0, 0, 0});
    Step();
    for (const Case& c : cases) {
        player.root->transform()->SetPosition(c.player);
        // No step lies between moving the player and deciding, so the decision has to use current
        // positions and not values stored in an earlier frame.
        bot.brain->Decide();
        EXPECT_FLOAT_EQ(bot.brain->outputXJoystickAxis, c.steering) << c.what;
    }
}

// Leading the player by 20, the bot steers at obstacles by their sideways offset.
TEST_F(BotBrainTest, ConcedesIntoAnObstacleWhileLeadingByALittle) {
    struct Case {
        const char* what;
        engine::Vector3 obstacle;  // relative to the bot
        float steering;
    };
    // The steering is the obstacle's sideways offset itself, not a direction, so 2 to the right
    // gives 2 and is not cut to 1.
    const Case cases[] = {
        {"3 ahead, 2 right (its height ignored)", {2, 1.5f, 3}, 2},
        {"4 ahead, 1.5 left", {-1.5f, 0, 4}, -1.5f},
        {"behind, within reach", {-1, 0, -1}, -1},
        {"behind, beyond reach: skipped", {-3, 0, -4}, 0.07f},
    };
    for (const Case& c : cases) {
        MakeRegister();
        MakePlayer({0, 0, 0});
        Head bot = MakeHead("Bot", {0, 0, 20});
        // In this table the reach matters only behind the bot: (-1, -1) is about 1.4 away and
        // counts, (-3, -4) is 5 away and is skipped. The two ahead are about 3.6 and 4.3 away and
        // count although they are farther than 2.
        bot.brain->obstacleReactionDistance = 2;
        MakeObstacle("Bale", engine::Vector3(0, 0, 20) + c.obstacle);
        Step();  // the obstacle is in the world's queries after a step
        bot.brain->Decide();
        EXPECT_FLOAT_EQ(bot.brain->outputXJoystickAxis, c.steering) << c.what;
        // Without a new world, the next case would still find this bale and might steer at it
        // instead of its own.
        Fresh();
    }
}

TEST_F(BotBrainTest, LeadingByMoreThanTheConcedeDistanceItDrivesOn) {
    MakeRegister();
    MakePlayer({0, 0, 0});
    // The bale is again 2 right and 3 ahead of the bot, as in the first conceding case. Only the
    // lead has grown from 20 to 30, and that alone turns 2 into 0.07.
    Head bot = MakeHead("Bot", {0, 0, 30});
    MakeObstacle("Bale", {2, 0, 33});
    Step();
    bot.brain->Decide();
    EXPECT_FLOAT_EQ(bot.brain->outputXJoystickAxis, 0.07f);
}

// The brain without a tracker (as the player's car under --autoplay uses it):
// the nearest free dude ahead decides, else it straightens.
TEST_F(BotBrainTest, SeeksTheNearestFreeDudeAhead) {
    struct Dude {
        engine::Vector3 at;
        bool free;
    };
    struct Case {
        const char* what;
        std::vector<Dude> dudes;  // in the order the scan meets them
        float steering;
    };
    // A dude gives a fixed 0.1 towards its side, however far to the side it is. In the mixed cases
    // (6, 8) is 10 away and (-1, 2) about 2.2. Both orders are tried, so a scan that simply kept
    // the first or the last one would fail. A taken dude is passed over even when it is the
    // nearest.
    const std::vector<Case> cases = {
        {"ahead on the right", {{{3, 0, 5}, true}}, 0.1f},
        {"ahead on the left", {{{-3, 0, 5}, true}}, -0.1f},
        {"behind: it straightens", {{{3, 0, -5}, true}}, 0.07f},
        {"taken by a car: it straightens", {{{3, 0, 5}, false}}, 0.07f},
        {"the nearer one, met last", {{{6, 0, 8}, true}, {{-1, 0, 2}, true}}, -0.1f},
        {"the nearer one, met first", {{{-1, 0, 2}, true}, {{6, 0, 8}, true}}, -0.1f},
        {"the nearer one is taken", {{{6, 0, 8}, true}, {{-1, 0, 2}, false}}, 0.1f},
    };
    for (const Case& c : cases) {
        Head bot = MakeHead("Bot", {0, 0, 0}, false);
        for (size_t i = 0; i < c.dudes.size(); ++i) {
            JointHolder* d = MakeDude("Dude" + std::to_string(i), c.dudes[i].at);
            d->free = c.dudes[i].free;
        }
        // The dudes are placed before this step, so that the scan can find them when the brain
        // decides.
        Step();
        bot.brain->Decide();
        EXPECT_FLOAT_EQ(bot.brain->outputXJoystickAxis, c.steering) << c.what;
        Fresh();
    }
}

TEST_F(BotBrainTest, WithoutADudeItDriftsBackTowardsStraightAhead) {
    struct Case {
        float yaw;
        float steering;
    };
    // Turned right by up to 89 degrees, the bot steers left; from 90 on it steers right, as it
    // does at 315, which is 45 to the left. Yaw 0 gives 0.07 and not 0, so a bot facing straight
    // ahead still gets a small push.
    const Case cases[] = {{0, 0.07f}, {45, -0.07f}, {89, -0.07f}, {90, 0.07f}, {180, 0.07f}, {315, 0.07f}};
    Head bot = MakeHead("Bot", {0, 0, 0}, false);
    Step();
    for (const Case& c : cases) {
        bot.root->transform()->SetEulerAngles({0, c.yaw, 0});
        bot.brain->Decide();
        EXPECT_FLOAT_EQ(bot.brain->outputXJoystickAxis, c.steering) << "yaw " << c.yaw;
    }
}

// Distance -1 must not pass the "no further than" tests of avoiding and conceding.
TEST_F(BotBrainTest, WithoutAPlayerItNeitherAvoidsNorConcedes) {
    MakeRegister();
    Head bot = MakeHead("Bot", {0, 0, 20});
    // The bale is 2 right and 3 ahead, so conceding would show as 2. The 0.07 below therefore
    // proves that the missing player stopped it.
    MakeObstacle("Bale", {2, 0, 23});
    Step();
    // -1 stands for no player in both the distance and the dude count, while the position and the
    // direction read zero. Code that compares the distance with an upper limit has to rule out -1
    // first.
    EXPECT_FLOAT_EQ(bot.tracker->distanceToPlayer(), -1);
    EXPECT_EQ(bot.tracker->playerDudesCount(), -1);
    EXPECT_EQ(bot.tracker->playerPosition(), engine::Vector3(0));
    EXPECT_EQ(bot.tracker->GetVectorToPlayer(), engine::Vector3(0));
    EXPECT_FALSE(bot.tracker->playerIsFront());
    bot.brain->Decide();
    EXPECT_FLOAT_EQ(bot.brain->outputXJoystickAxis, 0.07f);

    // A player that registered and then went is no player either.
    TestCar player = MakePlayer({0, 0, 0});
    Step();
    bot.brain->Decide();
    ASSERT_FLOAT_EQ(bot.brain->outputXJoystickAxis, 2) << "leading by 20: concedes";
    // The player is destroyed at once and the brain decides without a step between, so the tracker
    // has to notice by itself that its player is gone.
    engine::DestroyImmediate(player.root);
    bot.brain->Decide();
    EXPECT_FLOAT_EQ(bot.brain->outputXJoystickAxis, 0.07f);
    EXPECT_FLOAT_EQ(bot.tracker->distanceToPlayer(), -1);
    EXPECT_TRUE(State(bot.tracker)["player"].is_null());
}

TEST_F(BotBrainTest, APlayerOnTheBotsOwnSpotGivesNoNaN) {
    MakeRegister();
    MakePlayer({0, 0, 0}).body->isKinematic = true;  // not pushed off the obstacle it sits in
    Head bot = MakeHead("Bot", {0, 0, 0});
    MakeObstacle("Bale", {0, 0, 0});
    Step();
    // The offset has length 0, and dividing by it would give NaN. The direction must be zero
    // instead, which then counts as neither in front nor to the right.
    const engine::Vector3 v = bot.tracker->GetVectorToPlayer();
    EXPECT_EQ(v, engine::Vector3(0));
    EXPECT_FLOAT_EQ(bot.tracker->distanceToPlayer(), 0);
    EXPECT_FALSE(bot.tracker->playerIsFront());
    EXPECT_EQ(bot.tracker->GetRelativePlayerPosition(), RelativePosition::Left);
    bot.brain->Decide();
    EXPECT_TRUE(std::isfinite(bot.brain->outputXJoystickAxis));
    // The result is 0 and not the 0.07 of straightening, so the obstacle was chosen and its
    // sideways offset used.
    EXPECT_FLOAT_EQ(bot.brain->outputXJoystickAxis, 0) << "the obstacle on its spot is straight on";
}

TEST_F(BotBrainTest, TheLoopDecidesEveryTimeDelayUntilStopped) {
    Head bot = MakeHead("Bot", {0, 0, 0}, false);
    bot.brain->timeDelay = 0.5f;
    JointHolder* dude = MakeDude("Dude", {3, 0, 5});
    Step();
    // The forward output is already 1 before the first decision, so the car drives while the
    // steering still waits at 0.
    EXPECT_FLOAT_EQ(bot.brain->outputYJoystickAxis, 1);
    EXPECT_FLOAT_EQ(bot.brain->GetVerticalAxis(), 1);
    EXPECT_TRUE(bot.brain->Looping());
    // 0.4 seconds stay below the delay of 0.5; with the next 0.2 the total passes it once, and the
    // dude on the right gives 0.1.
    StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(bot.brain->outputXJoystickAxis, 0) << "no decision before the first delay";
    StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(bot.brain->GetHorizontalAxis(), 0.1f);

    bot.brain->StopLoop();
    // The dude is now on the left, so a loop still running would turn the output to -0.1. The wait
    // covers three delays.
    dude->transform()->SetPosition({-3, 0, 5});
    StepSeconds(1.5f);
    EXPECT_FALSE(bot.brain->Looping());
    EXPECT_FLOAT_EQ(bot.brain->outputXJoystickAxis, 0.1f) << "outputs keep their last values";
    EXPECT_FLOAT_EQ(bot.brain->outputYJoystickAxis, 1);
    bot.brain->StopLoop();  // twice is harmless
}

// A delay of 0 or less must not spin: one decision a frame.
TEST_F(BotBrainTest, ANonPositiveDelayDecidesOncePerFrame) {
    for (float delay : {0.f, -1.f}) {
        Head bot = MakeHead("Bot", {0, 0, 0}, false);
        bot.brain->timeDelay = delay;
        JointHolder* dude = MakeDude("Dude", {3, 0, 5});
        // Two frames are enough for the loop to start and decide once. After the dude has moved, a
        // single step must change the sign, which shows that no frame is left out.
        Step(2);
        EXPECT_FLOAT_EQ(bot.brain->outputXJoystickAxis, 0.1f) << delay;
        dude->transform()->SetPosition({-3, 0, 5});
        Step();
        EXPECT_FLOAT_EQ(bot.brain->outputXJoystickAxis, -0.1f) << delay;
        const engine::Json s = State(bot.brain);
        EXPECT_FLOAT_EQ(s["outputXJoystickAxis"].get<float>(), -0.1f);
        EXPECT_FLOAT_EQ(s["outputYJoystickAxis"].get<float>(), 1);
        // The second delay starts in a new world, so the bot and the dude of the first cannot
        // affect it.
        Fresh();
    }
}

}  // namespace

namespace {

using namespace bots_test;

// Loads the bot's parts from scene JSON by type name, so renaming a registered type or field
// breaks this test before it breaks scene files.
TEST_F(BotsTest, SceneFilesNameTheBotParts) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"id": 1, "name": "Bot", "components": [
            {"type": "PlayerTracker", "id": 10},
            {"type": "StupidAiCarBrain", "id": 11, "fields": {
                "playerTrackerComponent": {"ref": 10}, "timeDelay": 0.3, "sphereRadius": 15}},
            {"type": "BotTeleporter", "id": 12, "fields": {
                "tracker": {"ref": 10}, "advantageAfterTeleport": 3, "relativeTeleportPoint": [3, 0, -14],
                "activateDistance": 45, "boostTime": 1.5, "trackDirection": [0, 0, 1]}}]},
        {"id": 2, "name": "Bale", "components": [{"type": "Obstacle", "id": 20}]}]})"));
    engine::GameObject* bot = engine::GameObject::Find("Bot");
    auto* brain = bot->GetComponent<StupidAiCarBrain>();
    ASSERT_NE(brain, nullptr);
    // The scene gives the tracker as {"ref": 10}, the id of another component on the same object,
    // and it has to resolve to that very component.
    EXPECT_EQ(brain->playerTrackerComponent.Get(), bot->GetComponent<PlayerTracker>());
    EXPECT_FLOAT_EQ(brain->timeDelay, 0.3f);
    EXPECT_FLOAT_EQ(brain->sphereRadius, 15);
    EXPECT_FLOAT_EQ(brain->dudeSearchSpeed, 0.1f) << "unset fields keep their defaults";
    auto* teleporter = bot->GetComponent<BotTeleporter>();
    ASSERT_NE(teleporter, nullptr);
    EXPECT_EQ(teleporter->advantageAfterTeleport, 3);
    EXPECT_EQ(teleporter->relativeTeleportPoint, engine::Vector3(3, 0, -14));
    EXPECT_NE(engine::GameObject::Find("Bale")->GetComponent<Obstacle>(), nullptr);

    // The shipped bot car is made of them.
    engine::GameObject* prefab = engine::Assets::LoadPrefab("prefabs/BotCar.json");
    ASSERT_NE(prefab, nullptr);
    EXPECT_NE(prefab->GetComponent<StupidAiCarBrain>(), nullptr);
    EXPECT_NE(prefab->GetComponent<BotTeleporter>(), nullptr);
}

}  // namespace
