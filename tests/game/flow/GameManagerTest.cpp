/*
 * Drives the game manager through starting, winning, losing, pausing and quitting a level, and
 * checks what each leaves behind: events in the analytics sink, stored counters and the visible
 * screen. The first of Win or Lose settles the race and a later one is ignored, while quitting can
 * still add a leave event after a win. Most tests build the level through the fixture; the one on
 * directly loaded scenes writes its own scene files instead.
 */
#include <gtest/gtest.h>

#include "game/persistence/DataDistributor.h"
#include "tests/game/flow/LevelFixture.h"

namespace {

using Quorvi::SDK::Systems::DataDistributor;

class GameManagerTest : public flow_test::LevelTest {};

TEST_F(GameManagerTest, StartingALevelCountsItAndReportsItsStart) {
    BuildLevel();
    DataDistributor::LevelsLoop().SetValue(3);
    gm->StartLevel();
    gm->StartLevel();
    // The counter rises before the event is written, so the second start carries level_count 2,
    // while level_loop repeats the stored 3.
    EXPECT_EQ(DataDistributor::PassedLevelsCount().Value(), 2);
    auto starts = SinkEvents("level_start");
    ASSERT_EQ(starts.size(), 2u);
    // Comparing the dumped text also fixes the order of the keys, since the parsed JSON keeps the
    // order of the written line.
    EXPECT_EQ(starts[1]["parameters"].dump(),
              R"({"level_number":7,"level_name":"canyon_l1","level_count":2,"level_diff":"normal",)"
              R"("level_loop":3,"level_random":"false","level_type":"level"})");
}

TEST_F(GameManagerTest, ALevelSceneLoadedDirectlyIsReportedUnderItsCatalogueEntryOrItsSceneName) {
    // As when the game is started on a level scene with --scene: the level
    // manager wakes in that scene and nothing of the catalogue loaded it.
    AddFile("data/Levels.json", R"({"type": "LevelSequenceData", "fields": {
        "levels": [{"number": 7, "name": "Canyon_L1"}]}})");
    // Each scene load below replaces the scene's objects. The analytics manager has to outlive
    // both loads, or the starts would not reach the sink.
    engine::DontDestroyOnLoad(MakeAnalytics(true, false)->gameObject());
    // The first scene is in the catalogue and the second is not, so the starts report number 7 and
    // number 0. Both names are reported in lower case.
    for (const char* scene : {"Canyon_L1", "Sandbox"}) {
        AddFile(std::string("scenes/") + scene + ".json", R"({"objects": [
            {"id": 1, "name": "LevelManager", "components": [{"type": "LevelManager",
                "fields": {"levels": {"asset": "data/Levels.json"}}}]},
            {"id": 2, "name": "GameManager", "components": [{"type": "Quorvi.SDK.Systems.GameManager"}]}]})");
        ASSERT_TRUE(engine::SceneManager::LoadScene(scene)) << ::testing::PrintToString(log.Lines(engine::LogLevel::Error));
        Step();
        auto* gm = engine::FindObjectOfType<Quorvi::SDK::Systems::GameManager>();
        ASSERT_NE(gm, nullptr);
        gm->StartLevel();
    }
    auto starts = SinkEvents("level_start");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0]["parameters"]["level_number"], 7);
    EXPECT_EQ(starts[0]["parameters"]["level_name"], "canyon_l1");
    EXPECT_EQ(starts[1]["parameters"]["level_number"], 0);
    EXPECT_EQ(starts[1]["parameters"]["level_name"], "sandbox");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "GameManager: scene \"Sandbox\" is not in the level catalogue; it is reported as level 0"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "\"Canyon_L1\" is not in the level catalogue"));
}

TEST_F(GameManagerTest, ABotFinishingFirstThenThePlayerGivesOneLoss) {
    BuildLevel();
    int wins = 0, losses = 0;
    gm->OnWin.Add([&] { ++wins; });
    gm->OnLose.Add([&] { ++losses; });
    gm->StartLevel();
    // The race is settled here: the loss counter goes from 0 to 1, and the Win that follows may
    // not add an event, call OnWin or swap the screen.
    gm->Lose();  // a bot crosses the line
    gm->Win();   // then the player
    Step();
    auto finishes = SinkEvents("level_finish");
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0]["parameters"]["result"], "lose");
    EXPECT_EQ(DataDistributor::LevelContinuation().Value(), 1);
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(wins, 0);
    EXPECT_TRUE(lose->IsVisible());
    EXPECT_FALSE(finish->IsVisible());
    EXPECT_FALSE(race->IsVisible());
}

TEST_F(GameManagerTest, AWinResetsTheLossCounterAndShowsTheFinishScreen) {
    BuildLevel();
    DataDistributor::LevelContinuation().SetValue(4);
    gm->Win();
    Step();
    EXPECT_EQ(DataDistributor::LevelContinuation().Value(), 0);
    EXPECT_TRUE(finish->IsVisible());
    EXPECT_FALSE(lose->IsVisible());
}

TEST_F(GameManagerTest, TimeAndProgressAreTruncatedInTheWrittenEvent) {
    // With a file open, SinkEvents reads the lines from disk, so the test sees the numbers as they
    // were written.
    engine::AnalyticsSink::OpenFile(TempDir() / "events.jsonl");
    BuildLevel();
    gm->StartLevel();
    StepSeconds(59.9f);
    PlaceCar(99.99f);  // progress just below 1
    // Guards the case itself: were progress already 1, the event would say 100 and show nothing
    // about truncation. At 0.9999 it must say 99, just as 59.9 s must say 59.
    ASSERT_LT(progress->Progress().Value(), 1.f);
    gm->Win();
    auto finishes = SinkEvents("level_finish");
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0]["parameters"]["time"], 59);
    EXPECT_EQ(finishes[0]["parameters"]["progress"], 99);
    EXPECT_EQ(finishes[0]["parameters"]["continue"], 0);
}

TEST_F(GameManagerTest, QuittingReportsALeaveOnlyPastTheFirstHundredth) {
    struct Case {
        float z;   // the car's distance along a 100 m line
        bool win;  // the race was won before quitting
        size_t finishEvents;
    };
    // The limit is exclusive. At z 1 progress is 0.01 and no leave is written; at 1.5 one is, with
    // progress cut to 1. The last row has two finish events, the win and then the leave at 45.
    for (const Case c : {Case{0, false, 0}, Case{1, false, 0}, Case{1.5f, false, 1}, Case{45.6f, true, 2}}) {
        SCOPED_TRACE(testing::Message() << "z " << c.z << (c.win ? " after a win" : ""));
        // Each row needs an empty sink and fresh counters, or events of the row before would be
        // counted again.
        SetUpFresh();
        BuildLevel();
        gm->StartLevel();
        PlaceCar(c.z);
        if (c.win) gm->Win();
        // Read after the possible win, which itself resets the counter, so the later check
        // concerns quitting alone.
        const int continuation = DataDistributor::LevelContinuation().Value();
        world().Quit();
        auto finishes = SinkEvents("level_finish");
        ASSERT_EQ(finishes.size(), c.finishEvents);
        if (!finishes.empty()) {
            EXPECT_EQ(finishes.back()["parameters"]["result"], "leave");
            EXPECT_EQ(finishes.back()["parameters"]["progress"], static_cast<int>(c.z));
        }
        EXPECT_EQ(DataDistributor::LevelContinuation().Value(), continuation);
    }
}

TEST_F(GameManagerTest, PauseAndUnpauseSwitchThePlayersCarView) {
    BuildLevel();
    gm->Pause();
    gm->Unpause();
    gm->Pause();
    EXPECT_EQ(view->off, 2);
    EXPECT_EQ(view->on, 1);
}

TEST_F(GameManagerTest, MissingModulesAreReportedOnceAndTheRaceGoesOn) {
    BuildLevel(/*withCar*/ false);
    for (const char* what : {"player controller", "game state module", "effect pipeline", "skin change module"})
        EXPECT_TRUE(log.ContainsSubstring(std::string("no ") + what + " set;")) << what;
    // Building the level has already logged the missing modules. Counting from here shows that
    // pausing, starting, stepping and winning add no further errors.
    const int errors = log.Count(engine::LogLevel::Error);
    gm->Pause();
    gm->Unpause();
    gm->StartLevel();
    Step(5);
    gm->Win();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), errors);
    // One level_start and one level_finish: analytics works without a car, and progress stays at
    // 0.
    EXPECT_EQ(SinkEvents().size(), 2u);
    EXPECT_FLOAT_EQ(progress->Progress().Value(), 0.f);
}

}  // namespace
