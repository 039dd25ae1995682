// The bot teleporter: a bot far behind the player is put ahead of it,
// topped up with pushers and boosted; the car moves as one, its gripping
// dudes and its body included.
#include <algorithm>
#include <cmath>

#include "tests/game/crowd/BotsFixture.h"

namespace {

using namespace bots_test;

class BotTeleporterTest : public BotsTest {
protected:
    // The prefab's settings: 3 m left of and 14 m ahead of the player along +z.
    static void Tune(BotTeleporter* t) {
        t->advantageAfterTeleport = 2;
        t->relativeTeleportPoint = {3, 0, -14};
        t->activateDistance = 30;
        t->boostTime = 1.5f;
        t->trackDirection = {0, 0, 1};
    }
};

TEST_F(BotTeleporterTest, ABotFarBehindIsPutAheadToppedUpAndBoosted) {
    struct Case {
        const char* what;
        float behind;  // metres behind the player
        float below;   // metres below the player, nose down: it fell off the road
        int playerDudes, botDudes;
        bool teleported;
        int added;  // dudes the spawner adds
    };
    const Case cases[] = {
        {"40 behind, no dudes", 40, 0, 6, 0, true, 8},
        {"30 behind: just far enough", 30, 0, 6, 0, true, 8},
        {"as many dudes as the player", 40, 0, 5, 5, true, 2},
        {"more dudes than the player: none added", 40, 0, 3, 5, true, 0},
        {"20 behind: stays", 20, 0, 6, 0, false, 0},
        {"fallen 200 below, 5 behind, nose down: brought back", 5, 200, 6, 0, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeRegister();
        MakePlayer({0, 0, 100}, c.playerDudes);
        BotCar bot = MakeBotCar("Bot", {0, -c.below, 100 - c.behind}, 12);
        if (c.below > 0) bot.car.root->transform()->SetEulerAngles({45, 0, 0});
        bot.car.modifiers->SetDudesCount(c.botDudes);
        Tune(bot.teleporter);
        Step();

        const engine::Vector3 at = bot.car.root->transform()->position();
        if (c.teleported) {
            EXPECT_NEAR(at.x, -3, 1e-4f);
            EXPECT_NEAR(at.z, 114, 1e-4f);
            EXPECT_FLOAT_EQ(bot.car.modifiers->speedUpTimeLeft, 1.5f);
        } else {
            EXPECT_NEAR(at.z, 100 - c.behind, 1e-4f);
            EXPECT_FLOAT_EQ(bot.car.modifiers->speedUpTimeLeft, 0);
        }
        EXPECT_EQ(bot.spawner->PusherCount(), c.added);
        EXPECT_EQ(bot.car.modifiers->DudesCount(), c.botDudes + c.added);
        EXPECT_EQ(State(bot.teleporter)["teleportCount"], c.teleported ? 1 : 0);

        Step(5);  // now leading: no second teleport
        EXPECT_EQ(bot.teleporter->teleportCount, c.teleported ? 1 : 0);
        TearDown();
        SetUp();
    }
}

TEST_F(BotTeleporterTest, AddingIsLimitedByTheFreePoints) {
    MakeRegister();
    MakePlayer({0, 0, 100}, 6);
    BotCar bot = MakeBotCar("Bot", {0, 0, 50}, 4);
    Tune(bot.teleporter);
    Step();
    EXPECT_EQ(bot.teleporter->teleportCount, 1);
    EXPECT_EQ(bot.spawner->PusherCount(), 4);
    EXPECT_EQ(bot.car.modifiers->DudesCount(), 4);
}

TEST_F(BotTeleporterTest, WithoutAPlayerOrItsPartsItDoesNothing) {
    MakeRegister();
    BotCar alone = MakeBotCar("Alone", {0, 0, 0}, 4);
    Tune(alone.teleporter);
    BotCar partless = MakeBotCar("Partless", {10, 0, 0}, 4);
    Tune(partless.teleporter);
    partless.teleporter->tracker = nullptr;
    Step(3);
    EXPECT_EQ(alone.teleporter->teleportCount, 0);
    alone.teleporter->Teleport();  // asked directly: still no place to go
    EXPECT_EQ(alone.teleporter->teleportCount, 0);
    EXPECT_EQ(alone.car.root->transform()->position(), engine::Vector3(0));
    EXPECT_EQ(alone.spawner->PusherCount(), 0);
    EXPECT_FLOAT_EQ(alone.car.modifiers->speedUpTimeLeft, 0);

    EXPECT_EQ(partless.teleporter->teleportCount, 0);
    EXPECT_EQ(partless.car.root->transform()->position(), engine::Vector3(10, 0, 0));
    const auto errors = log.Lines(engine::LogLevel::Error);
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& l) { return l.find("BotTeleporter on \"Partless\"") != std::string::npos; }),
              1)
        << "the missing tracker is reported once, not every frame";
    EXPECT_TRUE(log.ContainsSubstring("BotTeleporter on \"Partless\": no tracker"));
}

TEST_F(BotTeleporterTest, AZeroTrackDirectionGivesNoNaN) {
    MakeRegister();
    MakePlayer({0, 0, 100}, 0);
    BotCar bot = MakeBotCar("Bot", {0, 0, 0}, 4);
    Tune(bot.teleporter);
    bot.teleporter->trackDirection = {0, 0, 0};
    EXPECT_EQ(bot.teleporter->GetTrackDirectionVector(), engine::Vector3(0));
    Step();
    ASSERT_EQ(bot.teleporter->teleportCount, 1);
    const engine::Vector3 at = bot.car.root->transform()->position();
    const engine::Quaternion q = bot.car.root->transform()->rotation();
    for (float v : {at.x, at.y, at.z, q.w, q.x, q.y, q.z}) EXPECT_TRUE(std::isfinite(v));
    EXPECT_NEAR(at.z, 114, 1e-4f) << "an unknown direction is taken as straight on";
}

// The gripping dudes are under the car's pusher container and the body is
// teleported with the object, so after a few physics steps the crowd still
// holds on and the car is where it was put, driving along its new heading.
TEST_F(BotTeleporterTest, ATeleportedBotKeepsItsCrowd) {
    MakeRegister();
    BotCar bot = MakeBotCar("Bot", {0, 0, 60}, 3);
    JointHolder* a = Attached("A", bot.car);
    JointHolder* b = Attached("B", bot.car);
    ASSERT_EQ(a->state(), JointHolder::State::Attached);
    ASSERT_EQ(b->state(), JointHolder::State::Attached);
    bot.car.body->SetVelocity({0, 0, 5});

    MakePlayer({0, 0, 100}, 2);
    Tune(bot.teleporter);
    bot.teleporter->trackDirection = {1, 0, 0};  // the track turns right: yaw 90
    Step();
    ASSERT_EQ(bot.teleporter->teleportCount, 1);
    Step(10);

    // 14 m along +x and 3 m to the new left (+z) of the player, drifting on along +x.
    const engine::Vector3 at = bot.car.root->transform()->position();
    EXPECT_NEAR(at.z, 103, 0.05f);
    EXPECT_GT(at.x, 14);
    EXPECT_LT(at.x, 16);
    EXPECT_NEAR(bot.car.root->transform()->eulerAngles().y, 90, 0.1f);
    const engine::Vector3 v = bot.car.body->velocity();
    EXPECT_NEAR(v.x, 5, 0.05f);
    EXPECT_NEAR(v.z, 0, 0.05f);
    EXPECT_LT(engine::math::Distance(bot.car.body->position(), at), 1e-3f);

    for (JointHolder* d : {a, b}) {
        SCOPED_TRACE(d->gameObject()->name());
        EXPECT_EQ(d->state(), JointHolder::State::Attached);
        EXPECT_EQ(d->transform()->parent(), bot.car.container);
        EXPECT_EQ(d->modifiers.Get(), bot.car.modifiers);
    }
    for (int i = 0; i < 2; ++i) {
        PusherPoint* p = bot.car.points[static_cast<size_t>(i)];
        JointHolder* d = p->Pusher();
        ASSERT_NE(d, nullptr);
        EXPECT_LT(engine::math::Distance(d->transform()->position(), p->transform()->position()), 0.05f);
        for (size_t h = 0; h < 2; ++h) EXPECT_EQ(p->joints[h]->connectedBody.Get(), d->hands[h].Get());
    }
    // The point the teleport filled (2 + 2 - 2 = 2 more, one point left) is taken too.
    EXPECT_FALSE(bot.car.points[2]->IsAvailable());
    EXPECT_EQ(bot.car.modifiers->dudeslist.size(), 3u);
}

}  // namespace
