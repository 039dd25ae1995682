// The executable's command line, run as a player or CI would run it.
#include <gmock/gmock.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/TrundleRun.h"

namespace {

// One finished run. A code of -1 means no exit status could be read, so it can't be mistaken for
// the 0, 1 or 2 the tests expect.
struct Run {
    int code;
    std::string output;  // stdout and stderr
};

// Runs the executable through the shell that popen starts. `args` goes in unquoted, so the shell
// splits it into words and a value with spaces would need its own quotes. The data folder is the
// same for each call and is not emptied in between.
Run Trundle(const std::string& args) {
    auto dataDir = std::filesystem::temp_directory_path() / "trundle-options-test";
    // popen hands back standard output alone; the closing 2>&1 joins standard error to it, so
    // messages and log lines land in the same string.
    std::string cmd = std::string(TRUNDLE_EXE) + " --data-dir " + dataDir.string() + " " + args + " 2>&1";
    Run r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), p)) r.output += buf.data();
    int status = pclose(p);
    // pclose returns a wait status, not an exit code, so the code has to be taken out with
    // WEXITSTATUS, which means something only after WIFEXITED.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace

TEST(CommandLine, VersionAndHelp) {
    // The exact match covers standard error too, so a single log line printed by --version would
    // fail it. TRUNDLE_VERSION is joined to its neighbours by the compiler and must be a string
    // literal.
    auto v = Trundle("--version");
    EXPECT_EQ(v.code, 0);
    EXPECT_EQ(v.output, "trundle " TRUNDLE_VERSION "\n");
    auto h = Trundle("--help");
    EXPECT_EQ(h.code, 0);
    // Looks for the option names alone, so the help text around them can be reworded freely.
    for (const char* opt : {"--headless", "--scene", "--frames", "--fixed-fps", "--seed", "--data-dir", "--log-file"})
        EXPECT_NE(h.output.find(opt), std::string::npos) << opt;
}

TEST(CommandLine, SampleSceneRunsAFixedNumberOfFramesAndLogsTheLoad) {
    auto logFile = std::filesystem::temp_directory_path() / "trundle-options-test.log";
    // A log left by an earlier run would satisfy the check at the end even if this run wrote none.
    // Removing a file that isn't there is no error.
    std::filesystem::remove(logFile);
    auto r = Trundle("--headless --scene Sample --frames 100 --fixed-fps 50 --seed 1 --log-file " + logFile.string());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("Scene \"Sample\" loaded"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Quit after 100 frames"), std::string::npos) << r.output;
    // Opening for reading proves that the file exists; its contents are not checked. The ASSERT
    // must come before fclose, which may not be given a null pointer.
    std::FILE* f = std::fopen(logFile.c_str(), "r");
    ASSERT_NE(f, nullptr) << "the log file was written";
    std::fclose(f);
}

TEST(CommandLine, BadOptionsExitWithTwoAndAMessage) {
    // Covers text that is no number, values below the range, an unknown option, and a rate that is
    // positive but useless: at 1e-300 frames a second one frame would last 1e300 seconds.
    const char* cases[] = {"--frames x",      "--frames -1",       "--fixed-fps 0", "--fixed-fps 1e-300",
                           "--fixed-fps abc", "--no-such-option", "--seed -5"};
    for (const char* c : cases) {
        auto r = Trundle(c);
        // Code 2 marks a command line that was refused. A well-formed one that fails later, like
        // the missing scene in the next test, gives 1.
        EXPECT_EQ(r.code, 2) << c << "\n" << r.output;
        EXPECT_NE(r.output.find("trundle: "), std::string::npos) << c << "\n" << r.output;
    }
}

TEST(CommandLine, MissingSceneFailsToStartWithItsName) {
    // The options are valid here, so the failure comes from looking for the scene. --frames 1
    // keeps the run short should it start after all.
    auto r = Trundle("--headless --scene NoSuchLevel --frames 1");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("NoSuchLevel"), std::string::npos) << r.output;
}

namespace {

// Runs the executable in `dir` with its own HOME and no XDG_DATA_HOME, so a
// value that slips past the checks cannot reach a player's saves, and with
// a time limit, so one that runs for ever fails instead of hanging the suite.
testing_support::TrundleResult Guarded(const std::string& args, const testing_support::ScratchDir& dir) {
    using testing_support::ShellQuote;
    // The variables set by env reach timeout and the game it starts. KILL can't be caught, so even
    // a stuck process ends after 60 seconds, with a code no test here expects. `args` stays
    // unquoted: callers quote the single values that need it.
    return testing_support::RunShell("env HOME=" + ShellQuote(dir / "home") + " XDG_DATA_HOME= timeout -s KILL 60 " +
                                         ShellQuote(TRUNDLE_EXE) + " " + args,
                                     dir);
}

// Needed because std::string's own repeat constructor takes one character, not a piece of text.
// With n = 0 the result is empty.
std::string Repeat(const std::string& s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

TEST(CommandLine, HostileValuesAreRefusedBeforeTheGameStartsNamingTheOption) {
    testing_support::ScratchDir dir("hostile-options");
    // Gives the @a-folder case a path that exists but can't be read as a script. It is relative,
    // as the command runs inside `dir`.
    std::filesystem::create_directories(dir.path() / "a-folder");
    {
        // Binary mode keeps "\n" at one byte, which the size sum below relies on. The inner block
        // closes the stream, so the whole file is on disk before the first run.
        std::ofstream big(dir / "big.txt", std::ios::binary);
        // 2 + 1021 + 1 = 1024 bytes.
        const std::string comment = "# " + std::string(1021, '-') + "\n";  // 1 KiB a line
        // The loop runs 1025 times, so the file has 1025 * 1024 = 1049600 bytes, against a limit
        // of 1048576.
        for (int i = 0; i <= 1024; ++i) big << comment;                       // one line past 1 MiB
    }
    // A valid command line, so the option added to it is the one thing that can be refused. It
    // names no data folder: if a bad value got through, the default folder under HOME would appear
    // and the last check would see it.
    const std::string run = "--headless --fixed-fps 50 --scene Sample --frames 2 ";
    // `message` is matched as a substring, so a row may give just the start of the text. Rows that
    // repeat an option's name from `run` would blur which value was refused; those spell out their
    // command line instead.
    struct Case {
        std::string args;
        std::string message;
    } cases[] = {
        // An empty path would mean the default: the player's own saves, the shipped assets.
        {run + "--data-dir ''", "trundle: --data-dir needs a folder, not an empty value"},
        {run + "--assets-dir ''", "trundle: --assets-dir needs a folder"},
        {run + "--log-file ''", "trundle: --log-file needs a file"},
        {run + "--screenshot ''", "trundle: --screenshot needs a file"},
        {run + "--dump-state ''", "trundle: --dump-state needs a file"},
        {"--headless --frames 2 --scene ''", "trundle: --scene needs a scene name"},
        {"--data-dir '' prefs list", "trundle: --data-dir needs a folder"},
        {"prefs list --data-dir ''", "trundle: --data-dir needs a folder"},
        {"events --data-dir '' tail", "trundle: --data-dir needs a folder"},
        {"check-assets --assets-dir ''", "trundle: --assets-dir needs a folder"},
        // Numbers past their type's range are refused, not clamped.
        {"--headless --fixed-fps 1000 --scene Sample --frames 99999999999999999999",
         "trundle: --frames must be a whole number from 0 to 9223372036854775807, not \"99999999999999999999\""},
        {run + "--seed 4294967296", "trundle: --seed must be a whole number from 0 to 4294967295"},
        {run + "--seed 99999999999999999999", "trundle: --seed must be a whole number"},
        {"--headless --scene Sample --frames 2 --fixed-fps 1e400", "trundle: --fixed-fps must be a number"},
        {run + "--dump-state x.json --dump-every 1e400", "trundle: --dump-every must be a positive number of seconds"},
        {run + "--dump-state x.json --dump-every 1e-400", "trundle: --dump-every must be a positive number"},
        {run + "--size 99999999999999999999x720", "trundle: --size must be WxH"},
        // Scripts: a folder, a file past 1 MiB, a line past 64 KiB.
        {run + "--script @a-folder", "trundle: cannot read the script file \"a-folder\": it is a folder"},
        {run + "--script @big.txt", "trundle: the script file \"big.txt\" is larger than 1 MiB"},
        {run + "--script " + testing_support::ShellQuote("0 steer 0 0 # " + std::string(64 * 1024, 'x')),
         "trundle: script line 1 is longer than 64 KiB"},
    };
    for (const Case& c : cases) {
        const auto r = Guarded(c.args, dir);
        // Cut to 200 characters because the long script line alone is over 65536 and would bury
        // the failure report.
        EXPECT_EQ(r.code, 2) << c.args.substr(0, 200) << "\n" << r.err.substr(0, 2000);
        EXPECT_THAT(r.err, ::testing::HasSubstr(c.message)) << c.args.substr(0, 200);
        // A refusal must come before the first info line is logged; a later one would mean that
        // start-up had already begun.
        EXPECT_EQ(r.err.find("[info]"), std::string::npos) << "the game did not start: " << c.args.substr(0, 200);
    }
    // Checked once at the end, as the cases share one HOME. The test itself creates no home
    // folder, so its presence would mean a run had written there.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "home")) << "nothing reached the default data folder";
}

TEST(CommandLine, TinySamplingPeriodsAndHugeFiltersStillEndTheRun) {
    testing_support::ScratchDir dir("hostile-runs");
    // The cases share run.jsonl, so the expected counts hold only if a run replaces the file
    // instead of adding to it.
    const std::string run = "--headless --fixed-fps 50 --data-dir data --frames 3 --dump-state run.jsonl ";
    // At 50 fps a frame lasts 0.02 s. A period of 1e-300 fits into it about 2e298 times, so
    // stepping through the periods one by one would not end; 5e-324, the smallest positive double,
    // even makes that quotient overflow to infinity. The filters do the same to pattern matching:
    // "**", 30000 times "a*" and "b" make 60003 characters, on which a backtracking matcher could
    // run practically for ever. Guarded turns such a hang into a failure.
    struct Case {
        std::string args;
        size_t lines;  // JSON lines in run.jsonl; 0 = one indented document
    } cases[] = {
        // One sample a frame, however many periods a frame spans, and one at exit.
        {run + "--scene Sample --dump-every 1e-300", 4},
        {run + "--scene Sample --dump-every 5e-324", 4},
        {run + "--scene Sample --dump-filter " + testing_support::ShellQuote(std::string(100000, '*')), 0},
        {run + "--scene Level1 --dump-filter " + testing_support::ShellQuote("**" + Repeat("a*", 30000) + "b"), 0},
        {run + "--scene Level1 --dump-filter " + testing_support::ShellQuote(Repeat("*/", 20000) + "**"), 0},
    };
    for (const Case& c : cases) {
        const auto r = Guarded(c.args, dir);
        EXPECT_EQ(r.code, 0) << c.args.substr(0, 200) << "\n" << r.err.substr(0, 2000);
        EXPECT_THAT(r.err, ::testing::HasSubstr("Quit after 3 frames")) << c.args.substr(0, 200);
        const std::string dumped = testing_support::ReadFile(dir / "run.jsonl");
        // Without --dump-every the file is one document spread over several lines, so it has to be
        // parsed whole; a line of it is not valid JSON by itself.
        if (c.lines == 0) {
            EXPECT_TRUE(nlohmann::json::accept(dumped)) << c.args.substr(0, 200);
            continue;
        }
        std::istringstream text(dumped);
        size_t lines = 0;
        // getline yields no extra empty line after the final newline, so `lines` counts the
        // records: 3 frames and the exit give 4.
        for (std::string l; std::getline(text, l); ++lines)
            EXPECT_TRUE(nlohmann::json::accept(l)) << c.args.substr(0, 200);
        EXPECT_EQ(lines, c.lines) << c.args.substr(0, 200);
    }
}
