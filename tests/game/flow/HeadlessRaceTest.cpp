/*
 * Plays one whole session on the game's own scenes, from boot through the first tutorial level to
 * a win and a quit. The store and the sink are opened as files in an empty temporary folder before
 * the boot scene loads, so the run begins as a first start. After the load the test finds the
 * managers through their singletons and checks the state, the car's movement, the counters and the
 * events.
 */
#include <gtest/gtest.h>

#include "app/Autostart.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/FlowScreens.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameStates.h"
#include "game/persistence/DataDistributor.h"
#include "game/ui/UIManager.h"
#include "tests/game/flow/FlowFixture.h"

namespace {

using Quorvi::SDK::Systems::DataDistributor;

class HeadlessRaceTest : public flow_test::FlowTest {
protected:
    void TearDown() override {
        // The store has to let go of its file first, because the base teardown deletes the folder
        // that holds it.
        engine::Prefs::UseInMemory();
        FlowTest::TearDown();
    }
};

// From an empty data folder: the boot scene loads the first tutorial level,
// held steering starts the race, the game manager's win ends it (as the
// finish line will), and quitting on the finish screen adds a leave.
TEST_F(HeadlessRaceTest, TheFirstLevelIsPlayedFromBootToWinAndQuit) {
    engine::Prefs::OpenFile(TempDir() / "prefs.db");
    engine::AnalyticsSink::OpenFile(TempDir() / "events.jsonl");
    ASSERT_TRUE(engine::SceneManager::LoadScene("Boot"));
    HoldSteeringFromFirstFrame(world());
    StepSeconds(0.5f);
    ASSERT_EQ(engine::SceneManager::GetActiveScene()->name(), "Tutorial1");

    StepSeconds(3.f);
    auto* states = Quorvi::Trundle::Core::GameManager::GameManager::I();
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(states->Fsm()->CurrentState(), Quorvi::Trundle::Enums::GameStateType::InGame);
    auto* gm = Quorvi::SDK::Systems::GameManager::I();
    ASSERT_NE(gm, nullptr);
    EXPECT_GT(gm->GetCurrentPosition().z, 5.f) << "the race was released and the car drives";
    EXPECT_GT(gm->ProgressModule()->Progress().Value(), 0.01f);

    gm->Win();
    StepSeconds(0.5f);
    auto* finish = QuorviLab::UIBuilder::Core::UIManager::I()->GetWindow<Quorvi::Scripts::UITrundle::FinishScreen>();
    ASSERT_NE(finish, nullptr);
    EXPECT_TRUE(finish->IsVisible());

    EXPECT_EQ(DataDistributor::PassedLevelsCount().Value(), 1);
    EXPECT_EQ(DataDistributor::LevelContinuation().Value(), 0);
    // The loop counter stays 0 because a tutorial level was played and the main list has not been
    // entered.
    EXPECT_EQ(DataDistributor::LevelsLoop().Value(), 0);
    auto events = SinkEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["name"], "level_start");
    EXPECT_EQ(events[0]["parameters"]["level_name"], "tutorial1");
    EXPECT_EQ(events[0]["parameters"]["level_count"], 1);
    EXPECT_EQ(events[1]["name"], "level_finish");
    EXPECT_EQ(events[1]["parameters"]["result"], "win");
    // At most 3.5 s have been stepped before the win, and the event's time is cut to whole
    // seconds.
    EXPECT_EQ(events[1]["parameters"]["time"], 3);

    world().Quit();
    events = SinkEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2]["parameters"]["result"], "leave");
}

}  // namespace
