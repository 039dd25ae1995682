// The obstacle test scene played by the real executable, one lane a run:
// the car is placed at the lane's start, drives straight on with 10 pushers
// from the lane's gate, and meets its obstacle. Each case reads the run back
// from its state samples and analytics events, as a person checking a lane
// would.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/TrundleRun.h"

namespace {

using nlohmann::json;
using testing_support::Lines;
using testing_support::ReadFile;
using testing_support::RunShell;
using testing_support::ScratchDir;
using testing_support::TrundleResult;

// One state sample, reduced to what the cases read.
struct Sample {
    double time = 0;
    double z = 0;
    double speed = 0;  // km/h
    double topSpeed = 0;
    int dudes = 0, pushers = 0;
    json objects;  // path -> object, for the lane's obstacles
};

// The result points into `object` and is valid only as long as that lives. It is null when the
// component is absent or was dumped without a state.
const json* StateOf(const json& object, const std::string& type) {
    for (const json& c : object["components"])
        if (c["type"] == type && c.contains("state")) return &c["state"];
    return nullptr;
}

// Holds what one run left behind, so a test can search it after the scratch folder is gone.
// `State` and `First` hand out references into `samples`; keep the run alive and its samples
// unchanged while using them.
struct LaneRun {
    std::vector<Sample> samples;
    std::vector<std::string> finishes;  // results of the deciding "level_finish" events
    std::string dump;                   // the samples as written

    const json& State(const Sample& s, const std::string& path, const std::string& type) const {
        // A missing object or component yields this shared empty object instead of null, so
        // callers can chain `value(key, default)`. They choose a default that cannot pass for the
        // outcome they are looking for.
        static const json none = json::object();
        // Checked first because indexing a const JSON object with a key it lacks is undefined
        // behaviour.
        if (!s.objects.contains(path)) return none;
        const json* st = StateOf(s.objects[path], type);
        return st ? *st : none;
    }
    // The first sample for which `pred` holds, or null.
    const Sample* First(const std::function<bool(const Sample&)>& pred) const {
        for (const Sample& s : samples)
            if (pred(s)) return &s;
        return nullptr;
    }
};

// Runs the game for `seconds` of simulated time, taking a sample each `every` seconds; 9 seconds
// are 450 frames at 50 fps. The filters limit the dump to the car and the lane's own objects.
// `kind` is both the lane's name in the scene and part of the folder name.
LaneRun PlayLane(const std::string& kind, double seconds = 12, double every = 0.1) {
    ScratchDir dir("lane-" + kind);
    const std::string lane = "Lanes/" + kind;
    TrundleResult r = RunShell(
        "trundle --headless --scene ObstacleTest --autostart --fixed-fps 50 --seed 1 --frames " +
            std::to_string(static_cast<int>(seconds * 50)) + " --script 'f5 place Car " + lane +
            "/Start' --dump-state run.jsonl --dump-every " + std::to_string(every) +
            " --dump-filter Car --dump-filter '" + lane + "/**'",
        dir);
    LaneRun run;
    // Not a fatal check, because gtest's ASSERT macros need a function that returns void. After a
    // failed run the samples may be empty, which callers using `samples.back()` depend on not
    // happening.
    EXPECT_EQ(r.code, 0) << r.err;
    run.dump = ReadFile(dir / "run.jsonl");
    for (const std::string& line : Lines(run.dump)) {
        json doc = json::parse(line);
        Sample s;
        s.time = doc["time"];
        s.objects = json::object();
        for (const json& scene : doc["scenes"])
            for (const json& o : scene["objects"]) {
                // The car is boiled down to plain numbers, and a state it lacks leaves them at 0.
                // Other objects are kept whole under their path, since each case reads different
                // components of them.
                if (o["path"] == "Car") {
                    s.z = o["position"][2];
                    if (const json* car = StateOf(o, "CarModifiers")) {
                        s.speed = (*car)["velocityKmh"];
                        s.topSpeed = (*car)["TopSpeed"];
                        s.dudes = (*car)["DudesCount"];
                    }
                    if (const json* spawner = StateOf(o, "PusherSpawner")) s.pushers = (*spawner)["PusherCount"];
                } else {
                    s.objects[o["path"].get<std::string>()] = o;
                }
            }
        run.samples.push_back(std::move(s));
    }
    for (const std::string& l : Lines(ReadFile(dir / "data/events.jsonl"))) {
        if (l.find("\"level_finish\"") == std::string::npos) continue;
        json e = json::parse(l);
        // `dump` writes compact JSON without spaces, so this search finds the result at whatever
        // depth it sits and however the log was spaced. Any other result, such as the one for
        // leaving a level, is dropped below.
        const std::string result = e.dump().find("\"result\":\"win\"") != std::string::npos    ? "win"
                                   : e.dump().find("\"result\":\"lose\"") != std::string::npos ? "lose"
                                                                                               : "other";
        if (result != "other") run.finishes.push_back(result);
    }
    return run;
}

// Both ends of the time span are included. With no sample inside it the result is 0, so a "greater
// than" check on an empty span fails.
double MaxSpeed(const LaneRun& run, double from, double to) {
    double m = 0;
    for (const Sample& s : run.samples)
        if (s.time >= from && s.time <= to) m = std::max(m, s.speed);
    return m;
}

}  // namespace

// Every lane gives the car 10 pushers at its gate and room to reach the top
// speed they give before the obstacle.
TEST(ObstacleLanes, ThePlacedCarGetsItsPushersAndTopSpeedBeforeTheObstacle) {
    LaneRun run = PlayLane("Clean", 8);
    // Ten pushers give 20 + 2 * 10 = 40 km/h, and 39 leaves a little room for a car still closing
    // in on that speed.
    const Sample* geared = run.First([](const Sample& s) { return s.pushers == 10 && s.speed >= 39; });
    ASSERT_NE(geared, nullptr);
    EXPECT_LT(geared->time, 5.0);
    EXPECT_LT(geared->z, 45.0) << "at top speed before the obstacles stand (50 m)";
    EXPECT_EQ(run.finishes, std::vector<std::string>{}) << "the finish is further on";
}

TEST(ObstacleLanes, APushWallThrowsTheCarBack) {
    LaneRun run = PlayLane("PushWall", 9);
    const std::string wall = "Lanes/PushWall/PushWall";
    // `hits` defaults to 0, so samples without the wall's state do not count as a hit.
    const Sample* hit = run.First([&](const Sample& s) { return run.State(s, wall, "PushObstacle").value("hits", 0) > 0; });
    ASSERT_NE(hit, nullptr) << "the car never met the wall";
    EXPECT_LT(hit->time, 10.0);
    // Samples are 0.1 s apart, so the first one showing a hit may come after the car has already
    // slowed. The span ends 0.2 s earlier to measure the approach alone.
    EXPECT_GT(MaxSpeed(run, hit->time - 1, hit->time - 0.2), 35.0);
    EXPECT_LT(hit->speed, 15.0) << "the speed collapses at the hit";
    EXPECT_GT(run.State(run.samples.back(), wall, "FeedbackController").value("hits", 0), 0);
}

TEST(ObstacleLanes, HazardsTakeTheirDudesOff) {
    struct Case {
        const char* kind;
        const char* obstacle;  // path below the lane
        const char* type;
        int removed;           // dudes it takes in the run
    } cases[] = {
        {"Kicker", "Kicker", "DamageObstacle", 2},
        {"Lava", "Lava", "Lava", 3},
        {"Washing", "Washing", "WashingStation", 3},
        {"Press", "Press/Head", "DamageObstacle", 3},
        {"Hammer", "Hammer/Pivot/Head", "DamageObstacle", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        LaneRun run = PlayLane(c.kind, 9);
        const std::string path = std::string("Lanes/") + c.kind + "/" + c.obstacle;
        const Sample& last = run.samples.back();
        const json& stats = run.State(last, path, c.type);
        // The default of -1 matches no expected count, so a missing counter fails the case.
        EXPECT_EQ(stats.value("pushersRemoved", -1), c.removed) << stats.dump();
        // The default is null, so an absent time fails in the same way as one that was never set.
        EXPECT_FALSE(stats.value("lastActionTime", json()).is_null());
        // For the Kicker at most 10 - 2 = 8 pushers may be left, for the other hazards at most 7.
        EXPECT_LE(last.pushers, 10 - c.removed) << "others may knock off more, never fewer";
        EXPECT_EQ(last.dudes, last.pushers) << "the car's count follows its crowd";
        EXPECT_LT(last.topSpeed, 40.0) << "fewer pushers, lower top speed";
    }
}

TEST(ObstacleLanes, TheKickerHitsOnceAndTheTopSpeedDropsAtTheNextStep) {
    // A sample each 0.02 s is one per frame at 50 fps, so `hit` is the very step at which the hit
    // was counted. With coarser samples the pushers and top speed checked below could already be
    // from later steps.
    LaneRun run = PlayLane("Kicker", 9, 0.02);
    const std::string path = "Lanes/Kicker/Kicker";
    const Sample* hit = run.First([&](const Sample& s) { return run.State(s, path, "DamageObstacle").value("hits", 0) > 0; });
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->pushers, 8);
    EXPECT_EQ(hit->dudes, 8);
    EXPECT_EQ(hit->topSpeed, 36) << "20 km/h and 2 a dude, for 8 dudes";
    // Read from the last sample, so a second hit at any later point of the run would show.
    EXPECT_EQ(run.State(run.samples.back(), path, "DamageObstacle")["hits"], 1);
}

TEST(ObstacleLanes, TheCarWashWashesDudesOffAfterItsShove) {
    LaneRun run = PlayLane("Washing", 9, 0.02);
    const std::string path = "Lanes/Washing/Washing";
    const Sample* hit = run.First([&](const Sample& s) { return run.State(s, path, "WashingStation").value("hits", 0) > 0; });
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->pushers, 10) << "the shove comes first";
    // Searches after the hit for the first loss of pushers. The count must go from 10 straight to
    // 7 in that sample, so the three dudes leave together, 0.40 to 0.50 s after the shove.
    const Sample* washed = run.First([&](const Sample& s) { return s.time > hit->time && s.pushers < 10; });
    ASSERT_NE(washed, nullptr);
    EXPECT_EQ(washed->pushers, 7);
    EXPECT_NEAR(washed->time - hit->time, 0.45, 0.05);
}

TEST(ObstacleLanes, SandSlowsTheCarAndABoostPadBeatsTheCrowdsTopSpeed) {
    LaneRun sand = PlayLane("Sand", 10);
    // Takes the first sample well inside the stretch beyond 50 m, where the obstacles stand. There
    // the speed must be under 33 km/h, against the 40 that ten pushers allow.
    const Sample* in = sand.First([](const Sample& s) { return s.z > 55 && s.z < 68; });
    ASSERT_NE(in, nullptr);
    EXPECT_LT(in->speed, 33.0);
    LaneRun boost = PlayLane("Boost", 9);
    EXPECT_GT(MaxSpeed(boost, 0, 9), 44.0) << "past the 40 km/h 10 pushers give";
    EXPECT_EQ(boost.State(boost.samples.back(), "Lanes/Boost/Boost", "SpeedUpTrack")["hits"], 1);
}

TEST(ObstacleLanes, TheBotAheadSpendsTheBrickWall) {
    LaneRun run = PlayLane("BrickWall", 9);
    const std::string path = "Lanes/BrickWall/BrickWall";
    // `isActive` defaults to true, so a sample without the wall's state is not mistaken for a
    // spent wall.
    const Sample* spent = run.First([&](const Sample& s) { return run.State(s, path, "BrickWall").value("isActive", true) == false; });
    ASSERT_NE(spent, nullptr);
    EXPECT_LT(spent->z, 45.0) << "spent before the player's car gets there";
    // Still one hit at the end of the run, so the player's car following behind does not count as
    // a second.
    EXPECT_EQ(run.State(run.samples.back(), path, "BrickWall")["hits"], 1);
}

TEST(ObstacleLanes, RealDoorsBreakAndFakeOnesHold) {
    LaneRun run = PlayLane("Doors", 12);
    const Sample& last = run.samples.back();
    // Each default is the opposite of what is expected, false for the real door and true for the
    // fake one. A wrong path or a missing state therefore fails instead of passing unnoticed.
    EXPECT_TRUE(run.State(last, "Lanes/Doors/Doors/Door 2", "Door").value("broken", false));
    EXPECT_FALSE(run.State(last, "Lanes/Doors/Doors 2/Door 2", "Door").value("broken", true));
    EXPECT_GT(last.z, 50.0) << "through the first set";
    EXPECT_LT(last.z, 75.0) << "stopped at the second";
}

TEST(ObstacleLanes, TheDeathZoneLosesTheRaceOnceAndTheCleanLaneWinsIt) {
    // Comparing the whole list also rules out a second result. The clean lane gets 12 seconds
    // because its finish is not reached in the 8 seconds of the first test.
    EXPECT_EQ(PlayLane("DeathZone", 9).finishes, std::vector<std::string>{"lose"});
    EXPECT_EQ(PlayLane("Clean", 12).finishes, std::vector<std::string>{"win"});
}

TEST(ObstacleLanes, TheSameSeedGivesTheSameRun) {
    LaneRun a = PlayLane("Hammer", 8, 0.5);
    LaneRun b = PlayLane("Hammer", 8, 0.5);
    // Two empty dumps would be equal too, so this makes sure there is something to compare. The
    // comparison itself is on the raw text, where a difference in any sampled value counts.
    ASSERT_FALSE(a.dump.empty());
    EXPECT_EQ(a.dump, b.dump);
}
