/*
 * Checks how the next level is chosen from a catalogue and how the level manager loads it. A
 * lookup takes a stored name and a step, moves along the list that holds the name, and falls back
 * to the first main level, adding one to the loop counter, when there is no such entry. The level
 * manager stores the name it steps to and replaces the scene, so the tests compare three things
 * that can differ: the active scene, the manager's current level and the stored name. The last
 * test reopens the store file to imitate a restart.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/FlowScreens.h"
#include "game/flow/LevelManager.h"
#include "game/persistence/DataDistributor.h"
#include "game/ui/UIManager.h"
#include "tests/game/flow/FlowFixture.h"
#include "tests/game/ui/TestAnimators.h"

namespace {

using Quorvi::SDK::LevelsDistribution::Data::LevelData;
using Quorvi::SDK::LevelsDistribution::Data::LevelSequenceData;
using Quorvi::SDK::Systems::DataDistributor;
using Quorvi::SDK::Systems::LevelManager;

// Two tutorials and three main levels, numbered in one run, so a number alone tells which list an
// entry came from.
const char* kCatalogue = R"({"type": "LevelSequenceData", "fields": {
    "mainMenu": {"number": 0, "name": "Menu"},
    "tutorialLevels": [{"number": 1, "name": "T1"}, {"number": 2, "name": "T2"}],
    "levels": [{"number": 3, "name": "L1"}, {"number": 4, "name": "L2"}, {"number": 5, "name": "L3"}]}})";

// Writes the catalogue and a small scene file for each of its names, so the loads in these tests
// succeed unless a test names a scene that has no file.
class LevelCatalogueTest : public flow_test::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        AddFile("data/Levels.json", kCatalogue);
        for (const char* s : {"Menu", "T1", "T2", "L1", "L2", "L3"})
            AddFile(std::string("scenes/") + s + ".json", R"({"objects": [{"id": 1, "name": "Ground"}]})");
    }

    LevelSequenceData* Catalogue(const std::string& json = kCatalogue) {
        AddFile("data/Other.json", json);
        // The comparison is by text, so a call without an argument loads the catalogue SetUp
        // wrote, and a custom one loads from its own path and leaves the default file as it was.
        return engine::Assets::Load<LevelSequenceData>(json == kCatalogue ? "data/Levels.json" : "data/Other.json");
    }

    // A level manager that survives the scene loads it makes.
    LevelManager* MakeLevelManager() {
        auto* lm = MakeWith<LevelManager>("LevelManager");
        lm->levels = Catalogue();
        engine::DontDestroyOnLoad(lm->gameObject());
        return lm;
    }

    static std::string ActiveScene() { return engine::SceneManager::GetActiveScene()->name(); }
    static int Loop() { return DataDistributor::LevelsLoop().Value(); }
};

TEST_F(LevelCatalogueTest, LookupsStepAlongTheirListAndFallBackToTheFirstMainLevel) {
    struct Case {
        const char* name;
        int modifier;
        const char* expected;
        int loopAdded;
    };
    // The counter rises exactly when the fallback is used. "T2" +1 finds no third tutorial and
    // gives L1 with 1 added, and "L3" +1 does the same, which is how the main list repeats. "T1"
    // -1 also lands on L1 and does not stay on T1. The empty name is the exception: it gives the
    // first tutorial and adds nothing.
    const Case cases[] = {
        {"", 0, "T1", 0},      // first start
        {"T1", 0, "T1", 0},    {"T1", +1, "T2", 0},
        {"T2", +1, "L1", 1},   // past the last tutorial
        {"L2", +1, "L3", 0},   {"L3", +1, "L1", 1},  // the main list repeats
        {"T1", -1, "L1", 1},   {"L1", -1, "L1", 1},  // before either first entry
        {"L3", -1, "L2", 0},   {"Gone", 0, "L1", 1},  // a name no longer listed
        {"t1", 0, "L1", 1},    // names compare case-sensitively
    };
    LevelSequenceData* c = Catalogue();
    ASSERT_NE(c, nullptr);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << k.name << "\" " << k.modifier);
        // The counter keeps growing from row to row, so each row checks the difference.
        const int before = Loop();
        EXPECT_EQ(c->GetLevelWithName(k.name, k.modifier).name, k.expected);
        EXPECT_EQ(Loop() - before, k.loopAdded);
    }
}

TEST_F(LevelCatalogueTest, WithDuplicateNamesTheFirstEntryWithANeighbourWins) {
    LevelSequenceData* c = Catalogue(R"({"type": "LevelSequenceData", "fields": {"levels": [
        {"number": 1, "name": "A"}, {"number": 2, "name": "X"}, {"number": 3, "name": "B"}, {"number": 4, "name": "X"}]}})");
    ASSERT_NE(c, nullptr);
    // The list is A, X, B, X. From the first X, +1 gives B, number 3. For -3 the first X would
    // need index 1 - 3 = -2, so the second is used: 3 - 3 = 0, which is A.
    EXPECT_EQ(c->GetLevelWithName("X", +1).number, 3);  // the first X has a next
    EXPECT_EQ(c->GetLevelWithName("X", -3).number, 1);  // only the second X has one 3 back
    EXPECT_EQ(c->GetLevelWithName("X", 0).number, 2);
    // Each lookup above found a neighbour, so none of them used the counted fallback.
    EXPECT_EQ(Loop(), 0);
    EXPECT_EQ(c->GetLevelWithName("", 0).number, 1) << "no tutorials: a first start begins with the first main level";
}

TEST_F(LevelCatalogueTest, ACatalogueWithoutMainLevelsFailsWithoutTouchingTheCounter) {
    LevelSequenceData* c = Catalogue(R"({"type": "LevelSequenceData", "fields": {
        "tutorialLevels": [{"number": 1, "name": "T1"}]}})");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetLevelWithName("", 0).name, "T1");
    // Stepping past the only tutorial needs a first main level, and there is none. The counter may
    // only change once that level is found, or a failed step would count as a loop.
    EXPECT_THROW(c->GetLevelWithName("T1", +1), std::out_of_range);
    EXPECT_EQ(Loop(), 0);

    auto* lm = MakeWith<LevelManager>("LevelManager");
    engine::DontDestroyOnLoad(lm->gameObject());  // as the level manager is placed: it outlives the scenes it loads
    lm->levels = c;
    lm->LoadCurrent(false);
    Step();
    ASSERT_EQ(lm->GetCurrentLevel().name, "T1");
    // The level manager turns the same failure into a log line, and it stores no name, so the next
    // start still begins from a valid state.
    lm->LoadNext(false);
    Step();
    EXPECT_TRUE(log.ContainsSubstring("has no main levels; nothing is loaded"));
    EXPECT_EQ(DataDistributor::CurrentLevel().Value(), "") << "nothing stored for a failed step";
    EXPECT_EQ(Loop(), 0);
}

TEST_F(LevelCatalogueTest, LoadingWalksTutorialsOnceThenLoopsTheMainLevels) {
    LevelManager* lm = MakeLevelManager();
    // Pairs of scene and loop counter. The counter rises on entering L1, first from T2 and then
    // from L3, and holds in between. The tutorials do not come back.
    const std::vector<std::pair<std::string, int>> expected = {
        {"T1", 0}, {"T2", 0}, {"L1", 1}, {"L2", 1}, {"L3", 1}, {"L1", 2}, {"L2", 2}};
    for (size_t i = 0; i < expected.size(); ++i) {
        if (i == 0)
            lm->LoadCurrent(false);
        else
            lm->LoadNext(false);
        Step();
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(ActiveScene(), expected[i].first);
        EXPECT_EQ(lm->GetCurrentLevel().name, expected[i].first);
        // LoadCurrent does not store the name it resolves, so after the first load the stored
        // level is still empty. LoadNext does store it.
        EXPECT_EQ(DataDistributor::CurrentLevel().Value(), i == 0 ? "" : expected[i].first);
        EXPECT_EQ(Loop(), expected[i].second);
    }
}

TEST_F(LevelCatalogueTest, ThroughTheMainMenuTheCounterAdvancesButTheLevelStays) {
    LevelManager* lm = MakeLevelManager();
    lm->LoadCurrent(false);
    Step();
    // With true the main menu opens instead of the level. The step to T2 is stored at once, but T2
    // has not been loaded, so the manager's current level is still T1.
    lm->LoadNext(true);
    Step();
    EXPECT_EQ(ActiveScene(), "Menu");
    EXPECT_EQ(DataDistributor::CurrentLevel().Value(), "T2");
    EXPECT_EQ(lm->GetCurrentLevel().name, "T1");
}

TEST_F(LevelCatalogueTest, AListedSceneLoadedDirectlyBecomesTheCurrentLevel) {
    LevelManager* lm = MakeLevelManager();
    struct Case {
        const char* scene;
        LevelData level;  // the current level after loading `scene` directly
        const char* list;
    };
    // The order of the rows matters, because one manager serves them all: the Menu row expects T2
    // only because the row before loaded it. A scene outside the catalogue becomes a level with
    // number 0 and its own scene name.
    const std::vector<Case> cases = {
        {"L2", {4, "L2"}, "main"},
        {"T2", {2, "T2"}, "tutorial"},
        {"Menu", {2, "T2"}, "tutorial"},  // the main menu keeps the level it was opened from
        {"Sandbox", {0, "Sandbox"}, "none"},
    };
    AddFile("scenes/Sandbox.json", R"({"objects": []})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        ASSERT_TRUE(engine::SceneManager::LoadScene(c.scene));
        Step();
        EXPECT_EQ(lm->GetCurrentLevel(), c.level);
        // The main menu row counts as in the catalogue too, since the level kept there is a listed
        // one.
        EXPECT_EQ(lm->InCatalogue(), std::string(c.list) != "none");
        engine::Json state;
        lm->ExposeState(state);
        EXPECT_EQ(state["current"]["list"], c.list);
    }
    // The catalogue's own loads still decide: the next level after the
    // unlisted scene is the first main level, as for a stale stored name.
    lm->LoadNext(false);
    Step();
    EXPECT_EQ(lm->GetCurrentLevel(), (LevelData{3, "L1"}));
    EXPECT_EQ(ActiveScene(), "L1");
}

TEST_F(LevelCatalogueTest, AMissingSceneFileIsNamedAndTheGameStaysWhereItIs) {
    AddFile("data/Broken.json", R"({"type": "LevelSequenceData", "fields": {
        "levels": [{"number": 1, "name": "L1"}, {"number": 9, "name": "Nowhere"}]}})");
    auto* lm = MakeWith<LevelManager>("LevelManager");
    engine::DontDestroyOnLoad(lm->gameObject());
    lm->levels = engine::Assets::Load<LevelSequenceData>("data/Broken.json");
    lm->LoadCurrent(false);
    Step();
    ASSERT_EQ(ActiveScene(), "L1");
    // The next entry exists in the catalogue but has no scene file. The manager must notice this
    // before it gives up the running scene, so both the active scene and the current level stay
    // L1.
    lm->LoadNext(false);
    Step();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Level 9 \"Nowhere\": no scene file scenes/Nowhere.json; staying in the current scene"));
    EXPECT_EQ(ActiveScene(), "L1");
    EXPECT_EQ(lm->GetCurrentLevel().name, "L1");
}

TEST_F(LevelCatalogueTest, TheLoadingScreenPlaysBeforeTheSceneIsReplaced) {
    LevelManager* lm = MakeLevelManager();
    auto* ui = MakeWith<QuorviLab::UIBuilder::Core::UIManager>("[UI]");
    auto* screenObject = Make("Loading");
    auto* loading = screenObject->AddComponent<Quorvi::Trundle::UI::Screens::LoadingScreen>();
    loading->CG = screenObject->AddComponent<engine::CanvasGroup>();
    ui_test::FadeOver fade;
    // The fade takes 0.3 s. After 0.2 s the screen is visible over the old scene, and after 0.4 s
    // the fade is over and T1 is active.
    fade.seconds = 0.3f;
    loading->InAnimation = &fade;
    ui->screens.push_back(loading);
    // Called after the loading screen is in the list, so that the manager starts with it
    // registered.
    ui->Init();
    const std::string before = ActiveScene();

    lm->LoadCurrent(false);
    StepSeconds(0.2f);
    EXPECT_EQ(ActiveScene(), before);
    EXPECT_TRUE(loading->IsVisible());
    StepSeconds(0.2f);
    EXPECT_EQ(ActiveScene(), "T1");
}

TEST_F(LevelCatalogueTest, TheCountersAreReadBackFromTheStoreFileAfterARestart) {
    const auto db = TempDir() / "prefs.db";
    engine::Prefs::OpenFile(db);
    LevelManager* lm = MakeLevelManager();
    lm->LoadCurrent(false);
    Step();
    lm->LoadNext(false);
    Step();
    // Three loads lead through T1 and T2 to L1, which leaves the loop counter at 1 and L1 as the
    // stored level.
    lm->LoadNext(false);
    Step();
    ASSERT_EQ(ActiveScene(), "L1");
    engine::DestroyImmediate(lm->gameObject());
    // A new run: the store is closed, memory forgotten, the file opened again.
    engine::Prefs::UseInMemory();
    // Without this, values still held in memory could pass for values read from the file. The 0
    // that follows proves they are gone, so the 1 after reopening comes from disk.
    DataDistributor::ResetForTests();
    EXPECT_EQ(Loop(), 0);
    engine::Prefs::OpenFile(db);
    EXPECT_EQ(Loop(), 1);
    EXPECT_EQ(DataDistributor::CurrentLevel().Value(), "L1");

    auto* again = MakeWith<LevelManager>("LevelManager2");
    again->levels = Catalogue();
    // The stored L1 is found in the main list with a step of 0, so the lookup needs no fallback
    // and the counter stays 1.
    again->LoadCurrent(false);
    Step();
    EXPECT_EQ(ActiveScene(), "L1");
    EXPECT_EQ(Loop(), 1) << "the current level is found again: no wrap";
    // Closes the file before the teardown removes the folder it lies in.
    engine::Prefs::UseInMemory();
}

}  // namespace
