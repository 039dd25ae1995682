// Races run by the real executable with nobody at the controls: --autoplay
// on the shipped levels and the two race test scenes, from an empty data
// folder, read back from the JSON lines, the save and the analytics events.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/app/TrundleRun.h"

namespace {

using testing_support::Lines;
using testing_support::RunShell;
using testing_support::ScratchDir;
using testing_support::TrundleResult;

// A fixed seed and a fixed 50 fps step make a run repeatable, which the seed comparison below
// depends on. The 20000 frames are 400 simulated seconds and cover the whole run, so the five-race
// test has to fit all its races into them. Tests append their own options to this string.
const std::string kAutoplay = "trundle --headless --autoplay --seed 7 --fixed-fps 50 --frames 20000";

// Standard output must hold nothing but JSON: `parse` throws on any other line, so a stray message
// there fails the calling test with an exception.
std::vector<nlohmann::json> RaceLines(const TrundleResult& r) {
    std::vector<nlohmann::json> out;
    for (const std::string& l : Lines(r.out)) out.push_back(nlohmann::json::parse(l));
    return out;
}

// Asks a second process for the value, so a match proves it reached the data folder. On failure
// the error text comes back in parentheses; it cannot equal an expected number, and the failed
// comparison then shows the cause. The key goes into the shell command unquoted, so pass plain
// words.
std::string Get(const std::string& key, const ScratchDir& dir) {
    TrundleResult r = RunShell("trundle prefs get " + key, dir);
    return r.code == 0 ? Lines(r.out).at(0) : "(" + r.err + ")";
}

// The "level_finish" lines of the run's analytics log that decide a race
// (a level left at quit reports one too, as "leave").
std::vector<std::string> Finishes(const ScratchDir& dir) {
    std::vector<std::string> out;
    // The match is on raw text, so it depends on the log being written without spaces after the
    // colons.
    for (const std::string& l : Lines(testing_support::ReadFile(dir / "data/events.jsonl")))
        if (l.find("\"level_finish\"") != std::string::npos && l.find("\"result\":\"leave\"") == std::string::npos)
            out.push_back(l);
    return out;
}

TEST(AutoplayRun, TheTestScenesAreWonAndLostAsTheyAreBuilt) {
    struct Case {
        const char* scene;
        const char* result;
        const char* continuation;  // losses since the last win, afterwards
    };
    for (const Case& c : {Case{"RaceWinTest", "win", "0"}, Case{"RaceLoseTest", "lose", "1"}}) {
        SCOPED_TRACE(c.scene);
        // A folder per scene keeps the runs apart: the continuation count of 0 or 1 and the coins
        // read below come from this one race.
        ScratchDir dir(std::string("autoplay-") + c.scene);
        TrundleResult r = RunShell(kAutoplay + " --scene " + c.scene, dir);
        ASSERT_EQ(r.code, 0) << r.err;
        const auto lines = RaceLines(r);
        // Has to be fatal, because `lines[0]` is read next.
        ASSERT_EQ(lines.size(), 1u) << r.out;
        const nlohmann::json& race = lines[0];
        EXPECT_EQ(race["result"], c.result);
        EXPECT_EQ(race["level"], c.scene);
        EXPECT_EQ(race["player"], "Car");
        EXPECT_EQ(race["order"].size(), 4u);  // the player and three bots
        EXPECT_GT(race["time"].get<double>(), 0);
        const bool won = race["result"] == "win";
        if (won) {
            EXPECT_GT(race["dudes"].get<int>(), 0) << "the road dudes on the line join";
            EXPECT_GT(race["coins"].get<int>(), 0);
        }
        // Compares two truths: the player must head the order after a win and must not after a
        // loss.
        EXPECT_EQ(race["order"][0] == "Car", won);
        // A win banks the race's coins; a loss banks nothing.
        EXPECT_EQ(race["SavedCoins"].get<int>(), won ? race["coins"].get<int>() : 0);
        EXPECT_EQ(Get("SavedCoins", dir), std::to_string(race["SavedCoins"].get<int>()));
        EXPECT_EQ(Get("LevelContinuation", dir), c.continuation);
        const auto finishes = Finishes(dir);
        ASSERT_EQ(finishes.size(), 1u);
        EXPECT_THAT(finishes[0], ::testing::HasSubstr(std::string("\"result\":\"") + c.result + "\""));
    }
}

TEST(AutoplayRun, TheSameSeedGivesTheSameLineWithOrWithoutDumps) {
    // Two folders are needed because a win banks coins: a second run in the same folder would
    // start with the first one's coins and print a different SavedCoins.
    ScratchDir a("autoplay-same-a"), b("autoplay-same-b");
    TrundleResult first = RunShell(kAutoplay + " --scene RaceWinTest", a);
    TrundleResult second = RunShell(kAutoplay + " --scene RaceWinTest --dump-state run.jsonl --dump-every 0.5", b);
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(first.out, second.out);
    // Shows that dumping really took place; without it, equal output would say nothing about
    // whether dumps disturb the race.
    EXPECT_GT(Lines(testing_support::ReadFile(b / "run.jsonl")).size(), 5u);
}

// Both races share one folder, and the loss runs first, so the win starts from the same 100. If
// the win then collects 30 coins, the line and the stored value must both read 130.
TEST(AutoplayRun, BankedCoinsSetBeforehandAreKeptOnALossAndAddedToOnAWin) {
    ScratchDir dir("autoplay-banked");
    ASSERT_EQ(RunShell("trundle prefs set SavedCoins 100", dir).code, 0);
    TrundleResult lost = RunShell(kAutoplay + " --scene RaceLoseTest", dir);
    ASSERT_EQ(lost.code, 0) << lost.err;
    EXPECT_EQ(RaceLines(lost).at(0)["SavedCoins"], 100);
    TrundleResult won = RunShell(kAutoplay + " --scene RaceWinTest", dir);
    ASSERT_EQ(won.code, 0) << won.err;
    const nlohmann::json race = RaceLines(won).at(0);
    EXPECT_EQ(race["SavedCoins"].get<int>(), 100 + race["coins"].get<int>());
    EXPECT_EQ(Get("SavedCoins", dir), std::to_string(race["SavedCoins"].get<int>()));
}

TEST(AutoplayRun, FiveRacesFollowTheCatalogueAndCarryTheCoins) {
    ScratchDir dir("autoplay-five");
    TrundleResult r = RunShell(kAutoplay + " --races 5", dir);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto lines = RaceLines(r);
    ASSERT_EQ(lines.size(), 5u) << r.out;
    int saved = 0;
    std::string expected = "Tutorial1";
    // No scene is given, so the game picks the levels. `at` moves on a win only: win, loss, win
    // expects Tutorial1, Tutorial2, Tutorial2, and a fourth race would be on Level1. With five
    // races the largest index read is 4.
    const std::vector<std::string> catalogue = {"Tutorial1", "Tutorial2", "Level1", "Level2", "Level3", "Level1"};
    size_t at = 0;
    for (const nlohmann::json& race : lines) {
        SCOPED_TRACE(race.dump());
        // A win moves on along the catalogue; a loss plays the level again.
        EXPECT_EQ(race["level"], catalogue[at]);
        if (race["result"] == "win") {
            saved += race["coins"].get<int>();
            ++at;
        }
        // Checked after each race, so a loss that changed the balance would show up at that race
        // and not just in the final total.
        EXPECT_EQ(race["SavedCoins"], saved);
    }
    EXPECT_EQ(Get("PassedLevelsCount", dir), "5");
    EXPECT_EQ(Get("SavedCoins", dir), std::to_string(saved));
    EXPECT_EQ(Finishes(dir).size(), 5u);
}

TEST(AutoplayRun, ARunCutShortByFramesExitsWithOne) {
    ScratchDir dir("autoplay-short");
    // At 50 fps 100 frames are two seconds, which end before even the first race is decided. That
    // is why the message counts 0 of 2 and standard output stays empty.
    TrundleResult r = RunShell("trundle --headless --autoplay --races 2 --seed 7 --fixed-fps 50 --frames 100 --scene RaceWinTest", dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, ::testing::HasSubstr("--autoplay: the run ended after 0 of 2 races"));
    EXPECT_EQ(r.out, "");
}

TEST(AutoplayRun, RacesNeedsAutoplayAndAWholeNumber) {
    ScratchDir dir("autoplay-options");
    // The three cases are the option without --autoplay, a zero count and text that is no number.
    // They exit with 2, which sets a usage error apart from the 1 of a run that ended too early.
    for (const char* bad : {"--races 3", "--autoplay --races 0", "--autoplay --races x"}) {
        SCOPED_TRACE(bad);
        TrundleResult r = RunShell(std::string("trundle --headless ") + bad, dir);
        EXPECT_EQ(r.code, 2);
        EXPECT_THAT(r.err, ::testing::HasSubstr("--races"));
    }
}

TEST(AutoplayRun, SteeredOffTheOpenStartThePlayerLoses) {
    ScratchDir dir("autostart-off-road");
    // The script is in single quotes because its semicolon would otherwise end the shell command.
    // It steers from 0.2 s and quits at 6 s; `Finishes` drops a "leave" event, so the single
    // result expected below means the race was lost before the quit.
    TrundleResult r = RunShell(
        "trundle --headless --autostart --seed 7 --fixed-fps 50 --scene Level1 --script '0.2 steer 1 0; 6 quit'", dir);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto finishes = Finishes(dir);
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_THAT(finishes[0], ::testing::HasSubstr("\"result\":\"lose\""));
}

}  // namespace
