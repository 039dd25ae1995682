/*
 * Runs the events command in-process against an event log written by hand, and checks its exit
 * code and both output streams. The fixture gives each test an empty temporary data folder, and
 * tests that need a log write events.jsonl there before calling `Run`. Events are expected on
 * standard output, while notes about damaged lines, usage errors and a missing log belong on
 * standard error.
 */
#include "app/EventsCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "engine/core/Application.h"

namespace {

class EventsCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder. Ids
        // are reused, so `SetUp` also clears whatever an earlier process left under the same name.
        dir = std::filesystem::temp_directory_path() / ("trundle-events-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Application::SetDataDir(dir);
    }
    void TearDown() override {
        // The data folder is global state, so it is turned away from `dir` before that folder is
        // deleted.
        engine::Application::SetDataDir("");
        std::filesystem::remove_all(dir);
    }
    int Run(std::vector<std::string> args) {
        // Both streams are emptied first, so the checks after a call see that call's output alone.
        out.str("");
        err.str("");
        return RunEventsCommand(args, out, err);
    }
    std::filesystem::path dir;
    std::ostringstream out, err;
};

TEST_F(EventsCommandTest, TailPrintsTheLastEventsAndSkipsDamagedLines) {
    std::ofstream(dir / "events.jsonl") << R"({"name":"a","parameters":{},"time":"t"})" "\n"
                                        << R"({"name":"b","parameters":{},"time":"t"})" "\n"
                                        << R"({"name":"c","par)" "\n"
                                        << R"({"name":"d","parameters":{},"time":"t"})" "\n";
    // The count applies to readable events, not to lines: the last two lines are the damaged c and
    // d, yet b and d are printed.
    EXPECT_EQ(Run({"tail", "2"}), 0);
    EXPECT_EQ(out.str(), R"({"name":"b","parameters":{},"time":"t"})" "\n" R"({"name":"d","parameters":{},"time":"t"})" "\n");
    EXPECT_NE(err.str().find("skipped 1 damaged line"), std::string::npos);
    EXPECT_EQ(Run({"tail"}), 0);
    const std::string all = out.str();
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 3);
    // Zero is a valid count that prints nothing, unlike the negative one rejected further down.
    EXPECT_EQ(Run({"tail", "0"}), 0);
    EXPECT_EQ(out.str(), "");
}

TEST_F(EventsCommandTest, TornAndMergedLinesAreSkippedAndTheEventsAroundThemKept) {
    const std::string a = R"({"name":"a","parameters":{},"time":"t"})";
    // The parameters hold an object that also begins with "name". In the glued case the reader
    // must therefore recover the whole event and not stop at that inner object.
    const std::string b = R"({"name":"b","parameters":{"name":"x"},"time":"t"})";
    struct Case {
        const char* what;
        std::string file;
        std::string out;
        int damaged;
    } cases[] = {
        {"a torn last line", a + "\n" + R"({"name":"b","par)", a + "\n", 1},
        {"a torn line, then an event", R"({"name":"c","par)" "\n" + a + "\n", a + "\n", 1},
        // An older build appended the next event to the torn line.
        {"an event glued to a torn line", a + "\n" + R"({"name":"lev)" + b + "\n", a + "\n" + b + "\n", 1},
        {"a torn line holding a line break", a + "\n{\"name\r\n", a + "\n", 1},
    };
    for (const Case& c : cases) {
        // Opening the file truncates it, so the cases do not mix. Binary mode keeps the carriage
        // return of the last case as written.
        std::ofstream(dir / "events.jsonl", std::ios::binary) << c.file;
        EXPECT_EQ(Run({"tail"}), 0) << c.what;
        EXPECT_EQ(out.str(), c.out) << c.what;
        EXPECT_NE(err.str().find("skipped " + std::to_string(c.damaged) + " damaged line"), std::string::npos)
            << c.what << ": " << err.str();
    }
}

TEST_F(EventsCommandTest, UsageErrorsExitTwoAndAMissingLogIsNoError) {
    // Covers no command, an unknown command, a negative count, trailing letters, plain text, an
    // extra argument and a number of twenty nines, which is beyond 64 bits.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"head"}, {"tail", "-1"}, {"tail", "2x"}, {"tail", "x"}, {"tail", "1", "2"},
             {"tail", "99999999999999999999"}}) {
        EXPECT_EQ(Run(args), 2) << testing::PrintToString(args);
        EXPECT_FALSE(err.str().empty());
    }
    EXPECT_EQ(Run({"tail", std::string("\x1b[2J") + std::string(300, 'x')}), 2);
    EXPECT_EQ(err.str().find('\x1b'), std::string::npos) << "control characters are shown escaped";
    EXPECT_NE(err.str().find("\\x1b[2J"), std::string::npos) << err.str();
    EXPECT_LT(err.str().size(), 400u) << "a long value is cut";
    // No test step has written a log in this folder, so the command has nothing to read; it
    // explains that on standard error and still exits with 0.
    EXPECT_EQ(Run({"tail", "5"}), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("no events recorded yet"), std::string::npos);
}

}  // namespace
