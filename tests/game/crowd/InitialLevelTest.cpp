// The start-up dude: it joins the boot car at once, and the stored current
// level is loaded when it has reached its point (or at once if it cannot).
#include "engine/core/SceneManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/StartUp.h"
#include "tests/game/crowd/CrowdFixture.h"

namespace {

using namespace crowd_test;

class InitialLevelTest : public CrowdTest {
protected:
    // The level manager must survive the scene change that these tests cause, so it is kept out of
    // the scene's own objects. The level file holds an empty scene, so nothing in it can disturb
    // the counts.
    void SetUp() override {
        CrowdTest::SetUp();
        AddFile("data/Levels.json", R"({"type": "LevelSequenceData", "fields": {
            "levels": [{"number": 1, "name": "Canyon_L1"}]}})");
        AddFile("scenes/Canyon_L1.json", R"({"objects": []})");
        auto* levels = MakeWith<Quorvi::SDK::Systems::LevelManager>("LevelManager");
        engine::DontDestroyOnLoad(levels->gameObject());
        levels->levels = engine::Assets::Load<Quorvi::SDK::LevelsDistribution::Data::LevelSequenceData>("data/Levels.json");
    }
    // The object stays inactive while its fields are filled in. An active one could start its
    // component before the car and the dude are set.
    Quorvi::SDK::Systems::InitialLevel* Boot(const TestCar& car, JointHolder* dude) {
        auto* boot = Make("Boot");
        boot->SetActive(false);
        auto* initial = boot->AddComponent<Quorvi::SDK::Systems::InitialLevel>();
        initial->car = car.connector;
        initial->dude = dude;
        initial->dudeCoinTrigger = dude->coinTrigger;
        boot->SetActive(true);
        return initial;
    }
    // Counts the log entries of a finished load, so a level loaded twice shows up as 2, which a
    // look at the active scene alone would miss.
    int Loads() {
        int n = 0;
        for (const auto& e : log.Entries()) n += e.text == "Scene \"Canyon_L1\" loaded";
        return n;
    }
    std::string Active() { return engine::SceneManager::GetActiveScene()->name(); }
};

TEST_F(InitialLevelTest, TheLevelLoadsOnceWhenThePlacedDudeArrives) {
    TestCar car = MakeCar("Boot Car", false, 1);
    JointHolder* dude = MakeDude("Dude", {1, 0, -4});
    Boot(car, dude);
    Step();
    EXPECT_TRUE(dude->isConnected);
    StepSeconds(kFlight / 2);
    EXPECT_EQ(Loads(), 0) << "not before the dude has arrived";
    // Half a flight has passed, so a full one more ends at one and a half flights, well after the
    // arrival.
    StepSeconds(kFlight);
    EXPECT_EQ(Loads(), 1);
    EXPECT_EQ(Active(), "Canyon_L1");
    StepSeconds(1);
    EXPECT_EQ(Loads(), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(InitialLevelTest, ADudeWithNoFreePointIsLoggedAndTheLevelLoadsAtOnce) {
    // A car with no push points can never take the dude, so no arrival will come to set off the
    // loading. The level must load without it, or the game would hang at start-up.
    TestCar car = MakeCar("Boot Car", false, 0);
    JointHolder* dude = MakeDude("Dude", {1, 0, -4});
    Boot(car, dude);
    Step(2);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsSubstring("could not join"));
    EXPECT_EQ(Loads(), 1);
    EXPECT_EQ(Active(), "Canyon_L1");
}

}  // namespace
