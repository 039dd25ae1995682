// The executable's output and signals, tried as a careless user would: a
// standard output that cannot be written, a reader that goes away, a hang-up,
// and control characters typed into options and scripts.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "engine/prefs/SqlitePrefsStore.h"
#include "tests/app/TrundleRun.h"

using namespace testing_support;
using ::testing::HasSubstr;

namespace {

// For the tests that write their own shell script. The quoting keeps a build path with spaces in
// one piece.
std::string Exe() { return ShellQuote(TRUNDLE_EXE); }

}  // namespace

TEST(Output, EveryCommandFailsWithAMessageWhenItsOutputCannotBeWritten) {
    ScratchDir dir("full-output");
    std::filesystem::create_directories(dir.path() / "data");
    {
        // The block ends the store's life before the executable opens the same database.
        engine::SqlitePrefsStore store(dir.path() / "data" / "prefs.db");
        store.Set("SavedCoins", engine::PrefsValue::Int(130));
    }
    // The temporary stream closes at the end of the statement, so the event is on disk before
    // `events tail` looks for it.
    std::ofstream(dir / "data/events.jsonl") << R"({"name":"level_start","parameters":{},"time":"t"})" "\n";
    for (const std::string command : {"prefs list", "prefs get SavedCoins", "prefs encode CoinsData '{\"value\": 1}'",
                                      "events tail", "check-assets", "--help", "--version"}) {
        // Proves that the command prints something. One with no output would not notice a full
        // device, and the check below would then fail for a misleading reason.
        const auto ok = RunTrundle(command, dir);
        EXPECT_FALSE(ok.out.empty()) << command << " writes something\n" << ok.err;
        // On Linux, /dev/full accepts being opened but fails writes with "No space left on
        // device". Short output such as the version can sit in a buffer until exit, so the error
        // shows up only if the program flushes and checks the result before it picks its exit
        // code.
        const auto full = RunTrundle(command + " >/dev/full", dir);
        EXPECT_EQ(full.code, 1) << command;
        EXPECT_THAT(full.err, HasSubstr("trundle: cannot write to standard output: No space left on device"))
            << command;
    }
}

TEST(Output, AReaderThatGoesAwayEndsTheRunInOrder) {
    ScratchDir dir("closed-pipe");
    // `head` stops reading after ten bytes; the game is still writing a line a frame.
    const auto r = RunShell("{ " + Exe() + " --data-dir data --headless --scene ScriptDemo --fixed-fps 50 "
                                "--frames 200000 --dump-every 0.02 --dump-state - 2>log.txt; echo $? >code.txt; } "
                                "| head -c 10",
                            dir);
    // `r.out` holds what head let through, not what the game wrote. At 50 fps and a period of 0.02
    // s, 200000 frames make far more lines than a pipe can buffer, so the game must run into the
    // closed end.
    EXPECT_EQ(r.out.size(), 10u);
    // The shell reports head's status for the pipeline, so the game's own goes through code.txt. A
    // death by SIGPIPE, signal 13, would show there as 128 + 13 = 141.
    EXPECT_EQ(ReadFile(dir / "code.txt"), "1\n") << "a dump that could not be written, not a death by SIGPIPE";
    const std::string log = ReadFile(dir / "log.txt");
    EXPECT_THAT(log, HasSubstr("[error] Cannot write the state dump to standard output: the reader closed it"));
    EXPECT_THAT(log, HasSubstr("Quit after ")) << "the game quit as on a quit request";
    // Together with the line above: the run ended in order, but before its full count of frames.
    EXPECT_THAT(log, ::testing::Not(HasSubstr("Quit after 200000 frames")));
}

TEST(Signals, InterruptTerminateAndHangUpQuitAsAQuitRequestDoes) {
    ScratchDir dir("signals");
    // In the script, p is the game and g a watchdog that kills it after 60 seconds. The wait for
    // the first sample gives up after 1200 * 0.05 = 60 seconds as well. A shell without job
    // control starts background commands with SIGINT ignored, so the INT round passes only if the
    // game installs its own handler over that.
    for (const std::string signal : {"INT", "TERM", "HUP"}) {
        // The script waits until run.jsonl has content. One left by the previous signal would end
        // the wait at once, and the signal could arrive before the game is ready.
        std::filesystem::remove(dir / "run.jsonl");
        // Likewise, an old "level_finish" could pass for the one this run has to write.
        std::filesystem::remove(dir / "data/events.jsonl");
        // Waits for the first sample (two seconds into the race), so the loop
        // is running and the car has gone some way, then signals; a run that
        // ignores the signal is killed after a minute.
        const auto r = RunShell(Exe() + " --data-dir data --headless --scene Level1 --autostart --fixed-fps 50 "
                                        "--dump-every 2 --dump-state run.jsonl 2>log.txt & p=$!; "
                                        "( sleep 60; kill -KILL $p ) >/dev/null 2>&1 & g=$!; "
                                        "n=0; while [ ! -s run.jsonl ] && [ $n -lt 1200 ]; do sleep 0.05; n=$((n+1)); done; "
                                        "kill -" + signal + " $p; wait $p; c=$?; kill $g; echo $c",
                                dir);
        // The script prints what `wait` returned for the game. Dying of the signal would give 128
        // plus its number, such as 130 for INT.
        EXPECT_EQ(r.out, "0\n") << "SIG" << signal;
        EXPECT_THAT(ReadFile(dir / "log.txt"), HasSubstr("Quit after ")) << "SIG" << signal;
        const auto lines = Lines(ReadFile(dir / "run.jsonl"));
        EXPECT_GE(lines.size(), 2u) << "SIG" << signal << ": a sample and the exit line";
        // EXPECT_GE does not stop the test, so the emptiness check has to come first to keep
        // back() off an empty list.
        EXPECT_TRUE(!lines.empty() && nlohmann::json::accept(lines.back())) << "SIG" << signal;
        // The race under way reports that the player left, as on a quit.
        const auto events = Lines(ReadFile(dir / "data/events.jsonl"));
        // With exceptions off, text that is not JSON gives a discarded value instead of a throw,
        // and is_object() below is then false.
        const auto last = nlohmann::json::parse(events.empty() ? "" : events.back(), nullptr, false);
        // The order matters: value() throws on anything but an object, so is_object() guards it at
        // both levels.
        const bool left = last.is_object() && last.value("name", "") == "level_finish" &&
                          last["parameters"].is_object() && last["parameters"].value("result", "") == "leave";
        EXPECT_TRUE(left) << "SIG" << signal << ": " << (events.empty() ? "no events" : events.back());
    }
}

TEST(Messages, ControlCharactersFromInputAreShownEscapedAndLongValuesCut) {
    ScratchDir dir("escaped");
    const std::string run = "--headless --scene Sample --fixed-fps 50 --frames 2 ";
    // `shown` holds the escaped form: "\\x1b" in the source is the four characters \x1b in the
    // message. The byte 0x9b is written apart from "31m", as the compiler would otherwise read the
    // 3 and 1 as part of the hex escape. Long values are cut after 199 characters and end in an
    // ellipsis: 199 nines, or "0 " and 197 times q.
    struct Case {
        std::string args;  // after "trundle"
        std::string shown;
    } cases[] = {
        {run + "--size " + ShellQuote("\x1b[2J"), "not \"\\x1b[2J\""},
        {"--headless --scene Sample --frames " + ShellQuote("1\n2"), "not \"1\\n2\""},
        {run + "--script " + ShellQuote("0 stear\x1b[31m 1 0"), "unknown action \"stear\\x1b[31m\""},
        {run + "--script " + ShellQuote("@bad\x07name"), "cannot read the script file \"bad\\x07name\""},
        {"--headless --frames 2 --scene " + ShellQuote("Level\x1b]0;pwned\x07"), "\"Level\\x1b]0;pwned\\x07\""},
        {run + "--log-file " + ShellQuote("log\rfile"), "\"log\\rfile\""},
        {run + ShellQuote("--no-such\x1b[5m"), "--no-such\\x1b[5m"},
        {"events tail " + ShellQuote("\x9b" "31m"), "\\x9b31m"},
        {run + "--size " + std::string(5000, '9'), "\"" + std::string(199, '9') + "…\""},
        {run + "--script " + ShellQuote("0 " + std::string(5000, 'q')), "\"0 " + std::string(197, 'q') + "…\""},
    };
    for (const Case& c : cases) {
        const auto r = RunTrundle(c.args, dir);
        EXPECT_EQ(r.code, 2) << c.shown;
        EXPECT_THAT(r.err, HasSubstr(c.shown));
        // Looks for raw bytes that a terminal could act on. 0x9b counts because as a single byte
        // it can open a control sequence, as ESC [ does. Newlines are let through, since messages
        // end with them.
        const bool clean = std::none_of(r.err.begin(), r.err.end(), [](char ch) {
            // Where char is signed, 0x9b would be negative and compare wrongly; the cast gives its
            // real byte value.
            const auto u = static_cast<unsigned char>(ch);
            return (u < 0x20 && u != '\n') || u == 0x7f || u == 0x9b;
        });
        EXPECT_TRUE(clean) << c.shown << ": " << r.err;
        // Catches a long value that is cut in one place but repeated in full elsewhere: 5000
        // characters could not fit below 800 bytes.
        for (const std::string& line : Lines(r.err)) EXPECT_LT(line.size(), 800u) << c.shown;
    }
}
