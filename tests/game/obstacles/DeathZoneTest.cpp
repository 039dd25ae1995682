// The death zone: the player's car loses the race, a bot's roll-over guard
// switches on, anything else is ignored.
#include "game/crowd/Rollover.h"
#include "game/obstacles/ClampRotation.h"
#include "game/obstacles/DeathZone.h"
#include "tests/game/crowd/RaceFixture.h"

namespace {

using Quorvi::Trundle::AntiRolloverBehaviour;
using Quorvi::Trundle::ProjectSpecific::GameplayContent::DeathZone;
using Quorvi::Trundle::Utils::ClampRotation;

// The tests call the zone's OnTriggerEnter directly with a chosen collider, then read the loss and
// win counters, the screens, the clamps and the zone's exposed state. BuildZone has to run first,
// because it builds the race and hooks the counters to the game manager's events. GiveGuard leaves
// its clamp off, so a clamp found on afterwards shows that the zone acted on that car.
class DeathZoneTest : public race_test::RaceTest {
protected:
    void BuildZone() {
        BuildRace();
        zone = MakeWith<DeathZone>("Pit");
        // Counting the events, rather than setting a flag, lets a test tell one reported loss from
        // two.
        gm->OnLose.Add([this] { ++losses; });
        gm->OnWin.Add([this] { ++wins; });
    }
    // A bot car whose rotation clamp starts switched off, as cars carry it.
    ClampRotation* GiveGuard(engine::GameObject* car) {
        auto* clamp = car->AddComponent<ClampRotation>();
        clamp->SetEnabled(false);
        // The clamp is linked by hand; a bot made without this component stands for a car that has
        // nothing to switch on.
        car->AddComponent<AntiRolloverBehaviour>()->counterRolloverComponent = clamp;
        return clamp;
    }

    DeathZone* zone = nullptr;
    int losses = 0, wins = 0;
};

TEST_F(DeathZoneTest, ThePlayersCarLosesTheRace) {
    BuildZone();
    ClampRotation* own = GiveGuard(car);
    zone->OnTriggerEnter(playerCollider);
    // Both entries happen before the next frame, so the loss must be remembered within the call
    // itself; otherwise losses would reach 2.
    zone->OnTriggerEnter(playerCollider);  // a second collider of the same car
    Step();
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(wins, 0);
    EXPECT_TRUE(gm->Finished());
    EXPECT_TRUE(lose->IsVisible());
    EXPECT_FALSE(race->IsVisible());
    EXPECT_FALSE(own->enabled()) << "the player's guard is not the zone's business";
    engine::Json state;
    zone->ExposeState(state);
    EXPECT_EQ(state["playerLost"], true);
    EXPECT_TRUE(state["botsCaught"].empty());
}

TEST_F(DeathZoneTest, ABotGetsItsGuardSwitchedOnAndTheRaceGoesOn) {
    BuildZone();
    race_test::Bot bot = MakeBot("Bot");
    ClampRotation* clamp = GiveGuard(bot.root);
    race_test::Bot bare = MakeBot("Bare");  // no guard: nothing to switch
    Step();
    zone->OnTriggerEnter(bot.collider);
    zone->OnTriggerEnter(bare.collider);
    Step();
    EXPECT_TRUE(clamp->enabled());
    EXPECT_EQ(losses, 0);
    EXPECT_FALSE(gm->Finished());
    EXPECT_TRUE(race->IsVisible());
    engine::Json state;
    zone->ExposeState(state);
    EXPECT_EQ(state["playerLost"], false);
    // "Bare" entered too but is missing here, since the list holds the bots whose guard was
    // switched on, not every bot that fell.
    EXPECT_EQ(state["botsCaught"].dump(), R"(["Bot"])");
}

TEST_F(DeathZoneTest, AStrayDudeOrPropIsIgnored) {
    BuildZone();
    auto* dude = Make("Dude");
    auto* dudeCollider = dude->AddComponent<engine::BoxCollider>();
    GiveGuard(dude);  // a guard, but no racer record
    auto* prop = MakeWith<engine::BoxCollider>("Barrel");
    // A collider on a child object does not stand for the car, so its entry must not lose the
    // race.
    auto* part = MakeWith<engine::BoxCollider>("Bumper", car);  // the player's car's child part
    zone->OnTriggerEnter(dudeCollider);
    zone->OnTriggerEnter(prop);
    zone->OnTriggerEnter(part);
    Step();
    // The dude has a guard ready to switch, so its clamp staying off shows that a guard alone is
    // not enough.
    EXPECT_FALSE(dude->GetComponent<ClampRotation>()->enabled());
    EXPECT_EQ(losses, 0);
    EXPECT_FALSE(gm->Finished());
    EXPECT_FALSE(zone->playerLost);
}

TEST_F(DeathZoneTest, WithoutAGameManagerOrUIManagerThePlayersFallIsLogged) {
    BuildZone();
    // Immediate destruction matters here, as the trigger fires without a frame in between and must
    // already find both managers gone.
    engine::DestroyImmediate(ui->gameObject());
    engine::DestroyImmediate(gm->gameObject());
    zone->OnTriggerEnter(playerCollider);
    EXPECT_TRUE(zone->playerLost);
    EXPECT_TRUE(log.ContainsSubstring("DeathZone on \"Pit\": no UIManager in the scene; the race screen is not hidden"));
    EXPECT_TRUE(log.ContainsSubstring("DeathZone on \"Pit\": no GameManager in the scene; the loss is not reported"));
}

TEST_F(DeathZoneTest, TheStatsCountEachRacerActedOnOnce) {
    BuildZone();
    race_test::Bot bot = MakeBot("Bot");
    GiveGuard(bot.root);
    race_test::Bot bare = MakeBot("Bare");
    Step();
    zone->OnTriggerEnter(bare.collider);  // no guard: not acted on
    zone->OnTriggerEnter(bot.collider);
    zone->OnTriggerEnter(playerCollider);
    zone->OnTriggerEnter(playerCollider);  // the same car again loses no second race
    Step();
    EXPECT_EQ(losses, 1);
    engine::Json state;
    zone->ExposeState(state);
    // Four entries give two hits: the guarded bot and the player's first entry. The bare bot and
    // the player's repeat add nothing.
    EXPECT_EQ(state["hits"], 2);
    EXPECT_EQ(state["pushersRemoved"], 0);
    EXPECT_FALSE(state["lastActionTime"].is_null());
    EXPECT_EQ(state["playerLost"], true);
}

}  // namespace
