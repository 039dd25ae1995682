/*
 * Runs the analytics sink against real files in a temp folder of its own and reads back what
 * reached the disk. A test points the sink at a path with OpenFile, reports events, then parses
 * the file line by line and counts the errors in the captured log. The sink is static and outlives
 * a test, so the fixture has to detach it from the file before the folder goes. A full disk is
 * imitated by a file-size limit on this process, held around a single event.
 */
#include "engine/services/AnalyticsSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "tests/support/Harness.h"

namespace {

using engine::AnalyticsSink;

class AnalyticsSinkTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes running side by side out of each other's folder.
        // Leftovers under a reused id are removed, and the folder is not created here: a test
        // either makes it or leaves that to the sink.
        dir = std::filesystem::temp_directory_path() / ("trundle-sink-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
    }
    void TearDown() override {
        // Comes before the folder is removed, so no later event is aimed at a path inside it.
        AnalyticsSink::UseInMemory();
        std::filesystem::remove_all(dir);
        EngineTest::TearDown();
    }
    // A final line without a line break still counts as an entry, which is how a torn tail becomes
    // visible. A file that does not exist gives an empty list.
    std::vector<std::string> Lines(const std::filesystem::path& p) {
        std::vector<std::string> out;
        std::ifstream in(p);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    std::filesystem::path dir;
};

TEST_F(AnalyticsSinkTest, EachEventIsOneJsonLineWithItsParametersInOrder) {
    // Neither the folder nor "nested" exists yet, so the first event has to create both levels.
    const auto file = dir / "nested" / "events.jsonl";
    AnalyticsSink::OpenFile(file);
    EXPECT_FALSE(std::filesystem::exists(file)) << "no file until the first event";
    ASSERT_TRUE(AnalyticsSink::ReportEvent("level_start", {{"zeta", 1}, {"alpha", std::string("T1")}, {"mid", 3}}));
    ASSERT_TRUE(AnalyticsSink::SendEventsBuffer());
    // A sink opened again (a new run) appends.
    AnalyticsSink::OpenFile(file);
    ASSERT_TRUE(AnalyticsSink::ReportEvent("level_finish", {{"result", std::string("win")}}));

    // No SendEventsBuffer since the second event: it must be readable by others as soon as
    // ReportEvent returns.
    const auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 2u);
    // ordered_json keeps the order of the text. Plain json sorts its keys, so it would give alpha,
    // mid, zeta whatever the sink wrote.
    auto first = nlohmann::ordered_json::parse(lines[0]);
    EXPECT_EQ(first["name"], "level_start");
    std::vector<std::string> keys;
    for (auto& [k, v] : first["parameters"].items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_TRUE(first["parameters"]["zeta"].is_number_integer());
    EXPECT_EQ(first["parameters"]["alpha"], "T1");
    EXPECT_TRUE(std::regex_match(first["time"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
    EXPECT_EQ(nlohmann::json::parse(lines[1])["name"], "level_finish");
}

TEST_F(AnalyticsSinkTest, ASinkThatCannotWriteLogsOneErrorPerEventAndDropsIt) {
    std::filesystem::create_directories(dir);
    // A regular file in the parent's place makes creating the folder fail even for root, whom
    // permission bits would not stop.
    std::ofstream(dir / "blocker") << "a file where a folder should be";
    AnalyticsSink::OpenFile(dir / "blocker" / "events.jsonl");
    EXPECT_FALSE(AnalyticsSink::ReportEvent("level_start", {{"level_number", 1}}));
    EXPECT_FALSE(AnalyticsSink::ReportEvent("level_finish", {}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
    EXPECT_TRUE(log.ContainsSubstring("event \"level_start\" dropped"));
    EXPECT_TRUE(AnalyticsSink::SendEventsBuffer()) << "nothing was written, nothing to sync";

    // The game goes on: a writable place works again.
    AnalyticsSink::OpenFile(dir / "events.jsonl");
    EXPECT_TRUE(AnalyticsSink::ReportEvent("level_start", {}));
    EXPECT_EQ(Lines(dir / "events.jsonl").size(), 1u);
}

// Caps the size this process may grow a file to (RLIMIT_FSIZE) while it
// lives, so a write stops part way as on a full disk; SIGXFSZ is ignored
// meanwhile, so the write fails instead of the process dying.
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft one again without privileges.
        rlimit cap = old_;
        cap.rlim_cur = bytes;
        // Set before the limit takes effect, and put back after the limit is lifted, so the
        // default action of SIGXFSZ cannot kill the process in between.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &cap);
    }
    ~FileSizeCap() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

// What is on each line after two events, "first" and "second": "@name" an
// event of that name, "~" a damaged line (not an event), else the text itself.
bool LineIs(const std::string& line, const std::string& expected) {
    // With exceptions turned off, broken text parses to a discarded value. That is not an object,
    // so it counts as damaged.
    auto j = nlohmann::json::parse(line, nullptr, false);
    const bool event = j.is_object() && j.contains("name") && j["name"].is_string();
    if (expected == "~") return !event;
    if (expected[0] == '@') return event && j["name"] == expected.substr(1);
    // Older lines are compared byte for byte: a new run must leave them untouched, torn ones
    // included.
    return line == expected;
}

TEST_F(AnalyticsSinkTest, AnEventNeverContinuesATornLine) {
    const std::string old = R"({"name":"level_start","parameters":{},"time":"t"})";
    const std::string torn = R"({"name":"level_fin)";
    struct Case {
        const char* what;
        std::string before;          // the file before this run; "-" = no file
        long long room;              // bytes the first event may add before the disk is full; -1 = no limit
        bool firstKept;
        std::vector<std::string> lines;
    } cases[] = {
        {"a new file", "-", -1, true, {"@first", "@second"}},
        {"whole lines", old + "\n", -1, true, {old, "@first", "@second"}},
        {"a line torn by a crash", old + "\n" + torn, -1, true, {old, torn, "@first", "@second"}},
        {"a torn line and no room for its line break", torn, 0, false, {torn, "@second"}},
        {"a full disk part way through an event", old + "\n", 10, false, {old, "~", "@second"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const auto file = dir / "events.jsonl";
        // The temporary stream is closed at the end of this statement, so the bytes are on file
        // before the sink opens it.
        if (c.before != "-") std::ofstream(file, std::ios::binary) << c.before;
        log.Clear();
        AnalyticsSink::OpenFile(file);  // a new run
        {
            // The inner scope lifts the cap before the second event. Cases without a limit leave
            // the optional empty.
            std::optional<FileSizeCap> cap;
            // The limit is on the whole file, not on what is added. The torn text is 18 bytes, so
            // room 0 caps at 18 and even a line break fails; the last case has 50 bytes and caps
            // at 60, leaving a 10-byte fragment of the event.
            if (c.room >= 0) cap.emplace(static_cast<rlim_t>(c.before.size() + c.room));
            EXPECT_EQ(AnalyticsSink::ReportEvent("first", {{"level_number", 1}}), c.firstKept);
        }
        EXPECT_EQ(log.Count(engine::LogLevel::Error), c.firstKept ? 0 : 1);
        if (!c.firstKept) {
            EXPECT_TRUE(log.ContainsSubstring("event \"first\" dropped"));
        }
        // The sink is not opened again, so it has to recover from the failed write by itself and
        // start this event on a fresh line.
        EXPECT_TRUE(AnalyticsSink::ReportEvent("second", {}));
        const auto lines = Lines(file);
        EXPECT_EQ(lines.size(), c.lines.size()) << testing::PrintToString(lines);
        // The count check above does not stop the test, so the shorter of the two lists bounds the
        // loop.
        for (size_t i = 0; i < std::min(lines.size(), c.lines.size()); ++i)
            EXPECT_TRUE(LineIs(lines[i], c.lines[i])) << i << ": " << lines[i];
    }
}

TEST_F(AnalyticsSinkTest, TextsThatAreNotUtf8AreKeptAsAValidLine) {
    // The byte 0xff cannot occur in UTF-8, and the JSON library by default throws when writing or
    // parsing it. Passing the time in keeps the clock and the disk out of this test.
    const std::string line = AnalyticsSink::FormatLine("level_start", {{"level_name", std::string("bad\xff")}}, "t");
    auto parsed = nlohmann::json::parse(line);  // throws on an invalid line
    EXPECT_EQ(parsed["time"], "t");
}

}  // namespace
