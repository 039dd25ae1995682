// Scripted runs of the executable: scripts, state dumps, size and capture
// options, exit codes and messages.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "engine/render/GlContext.h"
#include "tests/app/TrundleRun.h"

using namespace testing_support;
using ::testing::HasSubstr;

namespace {

// At 50 frames per second a frame is 0.02 s, so 0.5 s is frame 25. The string ends in a space so
// that tests can append further options directly.
const std::string kRun = "--headless --scene ScriptDemo --fixed-fps 50 --seed 3 ";

}  // namespace

TEST(ScriptedRun, BadScriptsStopWithExitTwoAndTheLine) {
    ScratchDir dir("bad-scripts");
    // The executable is run in this directory, which is why the cases below can name the file as
    // plain run.txt.
    std::ofstream(dir / "run.txt") << "0 steer 1 0\n1 steer 2 0\n";
    // The first three cases fail while the script is read, the last one when its action falls due.
    // Both kinds must give exit code 2, but only the late one is logged as an [error] line instead
    // of a "trundle:" message.
    struct Case {
        std::string script;
        std::string message;
    } cases[] = {
        // Lines that do not parse stop the run before it starts.
        {"0 steer 1 0; 1 stear 0 0",
         "trundle: script line 1: \"1 stear 0 0\": unknown action \"stear\" (expected steer, key, tap, press, "
         "release, drag, timescale, place or quit)\n"},
        {"@run.txt", "trundle: run.txt line 2: \"1 steer 2 0\": steer values must be from -1 to 1\n"},
        {"@nothing-here.txt", "trundle: cannot read the script file \"nothing-here.txt\"\n"},
        // A target that is not there when its time comes stops the run then.
        {"0.1 tap MainScreen/Start; 5 quit",
         "[error] script line 1: \"0.1 tap MainScreen/Start\": no canvas exists, so the object path "
         "\"MainScreen/Start\" has nothing to hit\n"},
    };
    for (auto& c : cases) {
        // The scripts contain spaces and semicolons, so they must be quoted; an unquoted semicolon
        // would end the shell command there.
        auto r = RunTrundle(kRun + "--script " + ShellQuote(c.script), dir);
        EXPECT_EQ(r.code, 2) << c.script << "\n" << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.message)) << c.script;
    }
    auto r = RunTrundle(kRun + "--script '0.1 tap MainScreen/Start; 5 quit'", dir);
    // 0.1 s is frame 5. If the failure did not stop the run, it would go on to the quit at 5 s,
    // which is frame 250.
    EXPECT_THAT(r.err, HasSubstr("Quit after 5 frames")) << "the run stops in the frame of the failing action";
}

TEST(ScriptedRun, QuitEndsTheRunAtItsTime) {
    ScratchDir dir("quit");
    // 0.5 s at 50 frames per second is 25 frames, f7 names its frame directly, and time 0 is
    // served in the first frame, so the run still has one frame.
    for (auto [script, frames] : {std::pair{"0.5 quit", "25"}, {"f7 quit", "7"}, {"0 quit", "1"}}) {
        // The 1000 frames are only an upper bound that ends the run if the scripted quit does not.
        auto r = RunTrundle(kRun + "--frames 1000 --script " + ShellQuote(script), dir);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_THAT(r.err, HasSubstr(std::string("Quit after ") + frames + " frames")) << script;
    }
}

TEST(ScriptedRun, DumpEveryWritesALinePerSampleAndOneAtExit) {
    ScratchDir dir("dump-every");
    // 100 frames last 2 s, and a sample every 0.5 s is one every 25 frames.
    auto r = RunTrundle(kRun + "--frames 100 --dump-every 0.5 --dump-state run.jsonl --dump-filter Car", dir);
    ASSERT_EQ(r.code, 0) << r.err;
    auto lines = Lines(ReadFile(dir / "run.jsonl"));
    ASSERT_EQ(lines.size(), 5u) << "samples at 0.5, 1, 1.5 and 2 s, then the exit";
    std::vector<int> frames;
    for (auto& l : lines) {
        auto j = nlohmann::json::parse(l);
        frames.push_back(j["frame"].get<int>());
        // The filter "Car" matches that path alone and not its children, so one object is left in
        // each sample.
        EXPECT_EQ(j["scenes"][0]["objects"].size(), 1u) << l;
    }
    // Frame 100 appears twice because the sample at 2 s and the dump at exit fall on the same
    // frame; the exit line is written even then.
    EXPECT_EQ(frames, (std::vector<int>{25, 50, 75, 100, 100}));
}

TEST(ScriptedRun, TwoRunsWithTheSameSeedAndScriptDumpTheSameBytes) {
    ScratchDir dir("determinism");
    // The script mixes times in seconds and frames, keys, a drag and a slowed clock, so that a
    // difference between runs in any of these can show up in the dump.
    const std::string script = "0.1 steer 0.33 -0.7; f9 key left down; 0.3 drag 10,10 90,40 0.37; "
                               "0.5 timescale 0.3; 1.1 key left up; 1.3 quit";
    std::string texts[2], docs[2];
    for (int i = 0; i < 2; ++i) {
        // The output names differ per pass, so the second pass cannot overwrite or append to the
        // files of the first.
        std::string lines = "run" + std::to_string(i) + ".jsonl", doc = "run" + std::to_string(i) + ".json";
        auto a = RunTrundle(kRun + "--dump-every 0.1 --dump-state " + lines + " --script " + ShellQuote(script), dir);
        auto b = RunTrundle(kRun + "--dump-state " + doc + " --script " + ShellQuote(script), dir);
        ASSERT_EQ(a.code, 0) << a.err;
        ASSERT_EQ(b.code, 0) << b.err;
        texts[i] = ReadFile(dir / lines);
        docs[i] = ReadFile(dir / doc);
    }
    // 1.3 s sampled every 0.1 s gives 13 lines, and the exit adds one. Sampling follows unscaled
    // time: scaled time would reach only 0.5 + 0.8 x 0.3 = 0.74 s and give fewer lines.
    EXPECT_EQ(Lines(texts[0]).size(), 14u);
    // Two empty files would also compare equal, so the content is checked first.
    EXPECT_FALSE(docs[0].empty());
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_EQ(docs[0], docs[1]);
    auto last = nlohmann::json::parse(Lines(texts[0]).back());
    // The dump writes rounded decimals, so a steer held as a float reads back as exactly 0.33 and
    // can be compared with parsed text.
    EXPECT_EQ(last["input"]["steer"], nlohmann::json::parse("[0.33, -0.7]"));
    EXPECT_EQ(last["timeScale"], 0.3);
}

TEST(ScriptedRun, OptionsThatCannotWorkSayWhyAndExitWithTheirCode) {
    ScratchDir dir("options");
    // Besides malformed sizes, the cases cover values out of range: 0x720 has a width of 0, and
    // 99999 is above the limit of 16384.
    struct Case {
        std::string args;
        int code;
        std::string message;
    } cases[] = {
        {"--size 1280", 2, "trundle: --size must be WxH in pixels, each 1 to 16384, as in 1280x720; not \"1280\""},
        {"--size 0x720", 2, "--size must be WxH"},
        {"--size 640x480x2", 2, "--size must be WxH"},
        {"--size 99999x10", 2, "--size must be WxH"},
        {"--dump-every 1", 2, "trundle: --dump-every and --dump-filter need --dump-state PATH"},
        {"--dump-filter Car", 2, "need --dump-state PATH"},
        {"--dump-state x.json --dump-every 0", 2, "trundle: --dump-every must be a positive number of seconds"},
        {"--dump-state x.json --dump-every nan", 2, "--dump-every must be a positive number"},
        {"--dump-state no-such-folder/x.json", 2, "trundle: cannot write the state dump to \"no-such-folder/x.json\""},
    };
    for (auto& c : cases) {
        // The frame count keeps the run short should an option be accepted that ought to be
        // refused.
        auto r = RunTrundle(kRun + "--frames 2 " + c.args, dir);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.message)) << c.args;
    }
    // A capital X is accepted as the separator too.
    auto ok = RunTrundle(kRun + "--frames 2 --size 640X480", dir);
    EXPECT_EQ(ok.code, 0) << ok.err;
}

TEST(ScriptedRun, DumpToStandardOutputIsTheOnlyThingThere) {
    ScratchDir dir("stdout");
    // A lone dash as the path sends the dump to standard output. The filter is quoted so that the
    // shell does not expand its asterisks.
    auto r = RunTrundle(kRun + "--frames 3 --dump-state - --dump-filter 'Car/**'", dir);
    ASSERT_EQ(r.code, 0) << r.err;
    // The whole output is parsed as one document, so any other text printed there would make the
    // parse throw.
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["frame"], 3);
    EXPECT_EQ(j["scenes"][0]["objects"][0]["path"], "Car/PushPoint");
}

TEST(ScriptedRun, AScreenshotScriptAndDumpShareOneRun) {
    std::string why;
    // Screenshots need an offscreen GL context; where none can be made, the test is skipped with
    // the reason instead of failing.
    if (!engine::OffscreenGlAvailable(&why)) GTEST_SKIP() << why;
    ScratchDir dir("shot-script-dump");
    auto r = RunTrundle(kRun + "--frames 10 --size 320x180 --script '0.1 steer 1 0' --dump-state run.json "
                               "--screenshot shot.png",
                        dir);
    ASSERT_EQ(r.code, 0) << r.err;
    auto doc = nlohmann::json::parse(ReadFile(dir / "run.json"));
    EXPECT_EQ(doc["frame"], 10);
    // The steer set at 0.1 s, frame 5, is still held when the dump is written at frame 10.
    EXPECT_EQ(doc["input"]["steer"], nlohmann::json::parse("[1, 0]"));
    EXPECT_TRUE(std::filesystem::exists(dir / "shot.png"));
}

TEST(ScriptedRun, WithoutAFrameCountTheScreenshotIsTheFrameInWhichTheScriptQuits) {
    std::string why;
    if (!engine::OffscreenGlAvailable(&why)) GTEST_SKIP() << why;
    ScratchDir dir("shot-at-quit");
    auto r = RunTrundle(kRun + "--size 160x90 --script 'f3 steer 1 0; 0.6 quit' --dump-state run.json "
                               "--screenshot shot.png",
                        dir);
    ASSERT_EQ(r.code, 0) << r.err;
    auto doc = nlohmann::json::parse(ReadFile(dir / "run.json"));
    const int last = doc["frame"];
    EXPECT_GT(last, 20);  // the script ran to its end, not cut at frame 1
    // The frame number is taken from the dump, so this also checks that dump and screenshot
    // describe the same frame.
    EXPECT_THAT(r.err, HasSubstr("Screenshot of frame " + std::to_string(last) + " written to shot.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "shot.png"));

    // --frames still decides when it is given.
    auto counted = RunTrundle(kRun + "--size 160x90 --frames 5 --script '0.6 quit' --screenshot shot5.png", dir);
    ASSERT_EQ(counted.code, 0) << counted.err;
    // The quit at 0.6 s would come at frame 30, so a screenshot of frame 5 can only be due to
    // --frames.
    EXPECT_THAT(counted.err, HasSubstr("Screenshot of frame 5 written"));
}
