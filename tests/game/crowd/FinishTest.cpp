// The finish line: the first racer through it decides the race, the player's
// win ranks the bots behind the player, and the race freezes 1.5 s later.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/RigidBody.h"
#include "game/crowd/Finish.h"
#include "tests/game/crowd/RaceFixture.h"

namespace {

using Quorvi::Trundle::Finish;
using race_test::Bot;

// A destroyed racer leaves a null reference behind. It is printed as "<gone>" instead of being
// skipped, so the positions in the result still match those in the list and a lost racer shows up
// in a failed comparison.
std::vector<std::string> Names(const std::vector<engine::Ref<Quorvi::Trundle::CharacterData>>& racers) {
    std::vector<std::string> out;
    for (const auto& r : racers) out.push_back(r ? r->gameObject()->name() : "<gone>");
    return out;
}

class FinishTest : public race_test::RaceTest {
protected:
    // Must run before a test makes its bots, since BuildRace sets up the scene they join. The two
    // handlers only count, so a test can tell a result reported once from one reported twice.
    void BuildFinish() {
        BuildRace();
        line = MakeWith<Finish>("FinishLine");
        gm->OnWin.Add([this] { ++wins; });
        gm->OnLose.Add([this] { ++losses; });
    }

    Finish* line = nullptr;
    // Members of the fixture, so they outlive a world rebuilt inside a test. The tests that loop
    // over several worlds set them back to 0 themselves.
    int wins = 0, losses = 0;
};

TEST_F(FinishTest, ThePlayerFirstWinsOnceAndRanksEveryBotBehindInRegistrationOrder) {
    BuildFinish();
    // Made in the order B, C, A, so that registration order differs from both name order and track
    // order. A ranking sorted by either of those would fail the comparison below.
    Bot b = MakeBot("Bot B");
    Bot c = MakeBot("Bot C");
    Bot a = MakeBot("Bot A");
    a.root->transform()->SetPosition({0, 0, 90});  // the leader on the track: its place does not count
    Step();  // the bots register
    ASSERT_EQ(racers->BotList().size(), 3u);

    line->OnTriggerEnter(playerCollider);
    const std::vector<std::string> ranking{"Car", "Bot B", "Bot C", "Bot A"};
    EXPECT_EQ(Names(line->finishers), ranking);
    EXPECT_EQ(Names(table->characterData), ranking);
    EXPECT_TRUE(line->finished);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(losses, 0);
    Step();
    EXPECT_TRUE(finish->IsVisible());
    EXPECT_FALSE(race->IsVisible());

    // A bot crossing afterwards is listed, but neither the result nor the table changes.
    line->OnTriggerEnter(a.collider);
    // The player crosses a second time on purpose: the line must take a repeated racer without
    // reporting a second win.
    line->OnTriggerEnter(playerCollider);
    Step();
    // The list keeps every crossing and does not filter out repeats: 4 entries from the win (the
    // car and three bots), then Bot A's own crossing and the player's second one make 6. The table
    // was filled at the win and stays at 4.
    EXPECT_EQ(line->finishers.size(), 6u);
    EXPECT_EQ(Names(table->characterData), ranking);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(losses, 0);
    EXPECT_EQ(SinkEvents("level_finish").size(), 1u);

    engine::Json state;
    line->ExposeState(state);
    EXPECT_EQ(state["finished"], true);
    EXPECT_EQ(state["finishers"][0], "Car");
    EXPECT_EQ(state["finishers"][3], "Bot A");
    engine::Json tableState;
    table->ExposeState(tableState);
    EXPECT_EQ(tableState["characterData"].size(), 4u);
    EXPECT_EQ(tableState["characterData"][1], "Bot B");
}

TEST_F(FinishTest, ABotFirstLosesOnceAndThePlayersArrivalChangesNothing) {
    BuildFinish();
    Bot bot = MakeBot("Bot");
    // Registered but never sent across the line. It would appear in the finishers if the bots were
    // ranked after a lost race as they are after a won one.
    MakeBot("Other");
    Step();

    line->OnTriggerEnter(bot.collider);
    EXPECT_TRUE(line->finished);
    line->OnTriggerEnter(playerCollider);
    Step();
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(wins, 0);
    // Only the two racers that really crossed are listed, in the order of their crossing. The
    // player's arrival comes after the decision, so it adds its own entry and nothing else, and
    // the table stays empty.
    EXPECT_EQ(Names(line->finishers), (std::vector<std::string>{"Bot", "Car"})) << "no bots ranked behind the player";
    EXPECT_TRUE(table->characterData.empty());
    EXPECT_TRUE(lose->IsVisible());
    EXPECT_FALSE(finish->IsVisible());
}

TEST_F(FinishTest, ARacerThatIsNoCarOrOnlyACarsPartIsNoFinisher) {
    BuildFinish();
    // The line goes by the object that carries the collider, not by its parents. If a child
    // counted for its car, one car with several colliders would be listed once for each part.
    auto* wheel = MakeWith<engine::BoxCollider>("Wheel", car);  // a child of the player's car
    auto* prop = MakeWith<engine::BoxCollider>("Cone");
    line->OnTriggerEnter(wheel);
    line->OnTriggerEnter(prop);
    EXPECT_TRUE(line->finishers.empty());
    EXPECT_FALSE(line->finished);
}

// The trigger reports of a frame come before the first-frame steps: a car
// already on the line when it appears still finishes.
TEST_F(FinishTest, ARacerBeforeTheLinesFirstFrameIsListedAndDecides) {
    BuildFinish();
    // No step runs between making this line and the trigger call, which the assertion below
    // confirms. The decision therefore cannot rely on anything the line would set up in its first
    // frame, yet the win must still reach the OnWin handler.
    auto* early = MakeWith<Finish>("EarlyLine");
    ASSERT_FALSE(early->HasStarted());
    early->OnTriggerEnter(playerCollider);
    EXPECT_EQ(Names(early->finishers), std::vector<std::string>{"Car"});
    EXPECT_TRUE(early->finished);
    EXPECT_EQ(wins, 1);
}

TEST_F(FinishTest, AbsentBotsStayOutOfTheRanking) {
    BuildFinish();
    Bot gone = MakeBot("Gone");
    Bot faceless = MakeBot("Faceless");
    Bot brainless = MakeBot("Brainless", /*withBrain*/ false);
    Bot kept = MakeBot("Kept");
    Step();
    ASSERT_EQ(racers->BotList().size(), 4u);
    // Destroyed after the bots have registered, so the ranking has to cope with a racer that
    // vanished during the race. Of the 4 registered bots, this one and the faceless one drop out,
    // which leaves two behind the car.
    engine::DestroyImmediate(gone.root);
    faceless.view->data = nullptr;  // a car view without its racer record

    line->OnTriggerEnter(playerCollider);
    // A bot without a brain keeps its place: the ranking needs the racer record of its car view,
    // while the brain matters only when the bots are told to stop.
    EXPECT_EQ(Names(line->finishers), (std::vector<std::string>{"Car", "Brainless", "Kept"}));
    EXPECT_EQ(Names(table->characterData), (std::vector<std::string>{"Car", "Brainless", "Kept"}));
    EXPECT_TRUE(log.ContainsSubstring("bot \"Faceless\" has no car view with a racer record; it is left out of the ranking"));
    // The brains were asked to stop: the one bot without a brain says so.
    EXPECT_TRUE(log.ContainsSubstring("bot \"Brainless\" has no StupidAiCarBrain"));
    EXPECT_EQ(wins, 1);
}

TEST_F(FinishTest, TwoRacersInOnePhysicsStepDecideOnce) {
    BuildFinish();
    // Here the reports come from the physics step and not from direct calls, so the line needs a
    // trigger volume of its own and both racers need bodies. Gravity is off so that they stay at
    // the height where they are placed.
    auto* lineCollider = line->gameObject()->AddComponent<engine::BoxCollider>();
    lineCollider->isTrigger = true;
    lineCollider->size = {20, 4, 2};
    line->transform()->SetPosition({0, 0, 50});
    Bot bot = MakeBot("Bot");
    for (engine::GameObject* g : {car, bot.root}) {
        auto* rb = g->AddComponent<engine::RigidBody>();
        rb->useGravity = false;
    }
    car->transform()->SetPosition({-3, 0, 40});
    bot.root->transform()->SetPosition({3, 0, 40});
    // Both racers wait 10 units short of the line's centre. The empty list proves that nothing
    // touched the trigger yet, so the finish below comes from the move alone. These steps also let
    // the bot register.
    Step(2);
    ASSERT_TRUE(line->finishers.empty());

    car->transform()->SetPosition({-3, 0, 50});
    bot.root->transform()->SetPosition({3, 0, 50});
    Step();
    // The length depends on which report comes first. With the bot first the list is Bot, Car, so
    // 2 entries. With the player first it is Car, the ranked Bot and then the bot's own crossing,
    // so 3. The first two names are sorted because either order is valid.
    ASSERT_GE(line->finishers.size(), 2u);
    std::vector<std::string> firstTwo = Names(line->finishers);
    firstTwo.resize(2);
    std::sort(firstTwo.begin(), firstTwo.end());
    EXPECT_EQ(firstTwo, (std::vector<std::string>{"Bot", "Car"}));
    EXPECT_TRUE(line->finished);
    EXPECT_EQ(wins + losses, 1);
    EXPECT_EQ(SinkEvents("level_finish").size(), 1u);
}

TEST_F(FinishTest, TheRaceFreezesOneAndAHalfSecondsAfterTheDecision) {
    for (bool playerFirst : {true, false}) {
        SCOPED_TRACE(playerFirst ? "player first" : "bot first");
        SetUpFresh();
        wins = losses = 0;
        BuildFinish();
        Bot bot = MakeBot("Bot");
        Step();
        line->OnTriggerEnter(playerFirst ? playerCollider : bot.collider);
        // 1.4 s is still short of the 1.5 s delay, and the next 0.15 s brings the total to 1.55 s,
        // just past it. The two checks hold the pause inside that window.
        StepSeconds(1.4f);
        EXPECT_EQ(view->off, 0);
        EXPECT_TRUE(bot.modifiers->IsMoving());
        StepSeconds(0.15f);
        EXPECT_EQ(view->off, 1) << "the player's car view is switched off";
        EXPECT_FALSE(bot.modifiers->IsMoving()) << "the bots are switched off";
        // The late racer changes nothing, and the race is paused only once.
        line->OnTriggerEnter(playerFirst ? bot.collider : playerCollider);
        // Two more seconds are longer than a whole delay. Had the late racer started a second
        // countdown, it would have run out by now and the off count would be 2.
        StepSeconds(2);
        EXPECT_EQ(view->off, 1);
        EXPECT_EQ(wins + losses, 1);
    }
}

TEST_F(FinishTest, MissingPiecesAreLoggedAndTheWinAndThePauseStillHappen) {
    // The text in "what" is more than a label for the trace: the comparisons below use it to pick
    // the piece to take away. A renamed case that matches none of them would run with the scene
    // intact.
    struct Case {
        const char* what;
        const char* logged;
        bool hasGameManager;
    };
    const Case cases[] = {
        {"no finish screen", "no FinishScreen registered with the UIManager; the finish table is not filled", true},
        {"no table", "the FinishScreen has no tableView; the finish table is not filled", true},
        {"no UI manager", "no UIManager in the scene; the finish table is not filled", true},
        {"no game manager", "no GameManager in the scene; the win is not reported", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUpFresh();
        wins = losses = 0;
        BuildFinish();
        const std::string what = c.what;
        // Each piece is removed after BuildFinish, so the handlers are already connected and the
        // line meets the gap only when the player crosses. That is why the wins stay at 0 only in
        // the case without a game manager.
        if (what == "no finish screen") ui->screens = {lose, race};
        if (what == "no table") finish->tableView = nullptr;
        if (what == "no UI manager") engine::DestroyImmediate(ui->gameObject());
        if (what == "no game manager") engine::DestroyImmediate(gm->gameObject());

        line->OnTriggerEnter(playerCollider);
        EXPECT_TRUE(log.ContainsSubstring(c.logged));
        EXPECT_TRUE(line->finished);
        EXPECT_EQ(wins, c.hasGameManager ? 1 : 0);
        StepSeconds(1.55f);
        if (c.hasGameManager)
            EXPECT_EQ(view->off, 1);
        else
            EXPECT_TRUE(log.ContainsSubstring("no GameManager in the scene; the race is not paused"));
    }
}

}  // namespace
