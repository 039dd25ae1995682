// The race screen: its level labels and its restart button.
#include "game/screens/GameScreen.h"

#include "tests/game/screens/ScreensFixture.h"

namespace screens_test {
namespace {

using Quorvi::Scripts::UITrundle::GameScreen;

// Drives a race screen with frames and taps, then reads back its three labels, the active scene
// and the log. MakeRace builds the screen and its widgets by hand, while a level manager or a
// loading screen exists just in the tests that make one. Tests that depend on the screen's own
// start-up run ui->Init and a Step before they tap or read labels.
const engine::Vector2 kRestart{-300, 400};

class GameScreenTest : public ScreensTest {
protected:
    GameScreen* MakeRace() {
        race = MakeScreen<GameScreen>("Race");
        race->ShowOnInit = true;
        race->OutAnimation = MakeFade(0, 0.3f);
        race->restartBtn = MakeButton("Restart", race->gameObject(), kRestart);
        race->bigLvlText = MakeText("Title", race->gameObject());
        race->levelCurrent = MakeText("Current", race->gameObject());
        race->levelNext = MakeText("Next", race->gameObject());
        return race;
    }
    std::vector<std::string> Labels() const {
        return {race->bigLvlText->text, race->levelCurrent->text, race->levelNext->text};
    }
    GameScreen* race = nullptr;
};

TEST_F(GameScreenTest, SetLevelWritesTitleCurrentAndNextOnlyForALevelAboveZero) {
    MakeRace();
    race->SetLevel(3);
    struct Case {
        int level;
        std::vector<std::string> labels;
    };
    // One screen goes through all the cases, so 0 and -2 must leave the labels of level 3 in
    // place, while 7 replaces them and puts 8 in the last label.
    for (const Case& c : {Case{0, {"Level 3", "3", "4"}}, Case{-2, {"Level 3", "3", "4"}},
                          Case{7, {"Level 7", "7", "8"}}}) {
        race->SetLevel(c.level);
        EXPECT_EQ(Labels(), c.labels) << "SetLevel(" << c.level << ")";
    }
}

TEST_F(GameScreenTest, TheFirstFrameShowsTheLevelManagersLevelOrOne) {
    MakeRace();
    ui->Init();
    Step();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Level 1", "1", "2"})) << "no level manager";

    SetUpFresh();
    MakeLevels();
    // MakeLevels comes first because it makes a new canvas, and the screen has to hang under that
    // one.
    MakeRace();
    ui->Init();
    Step();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Level 7", "7", "8"}));
    engine::Json state;
    race->ExposeState(state);
    EXPECT_EQ(state["level"], 7);
}

TEST_F(GameScreenTest, ADoubleTapOnRestartReloadsTheLevelOnce) {
    MakeLevels();
    auto* loading = MakeLoading();
    MakeRace();
    ui->Init();
    Step();
    // At turns the offset from the centre into a screen point: {-300, 400} becomes {240, 560}.
    Tap(At(kRestart));
    Tap(At(kRestart));  // the race screen is still fading out under the loading screen
    // If the button were already off, the second tap would hit nothing and a count of one would
    // prove nothing.
    ASSERT_TRUE(race->restartBtn->gameObject()->activeInHierarchy());
    EXPECT_EQ(loading->ShowEndEventsQueue.size(), 1u) << "one reload queued behind the loading screen";
    // Longer than the loading screen's 0.5 s show, after which the queued reload runs.
    StepSeconds(0.6f);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "L1");
    EXPECT_EQ(levels->GetCurrentLevel().name, "L1");
}

TEST_F(GameScreenTest, WithoutALevelManagerRestartSaysSoAndTheRaceGoesOn) {
    MakeRace();
    ui->Init();
    Step();
    Tap(At(kRestart));
    EXPECT_TRUE(log.ContainsSubstring("GameScreen on \"Race\""));
    EXPECT_TRUE(log.ContainsSubstring("no LevelManager; the level cannot be restarted"));
    EXPECT_TRUE(race->IsVisible());
}

}  // namespace
}  // namespace screens_test
