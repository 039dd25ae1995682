#include "engine/services/AnalyticsSink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "tests/support/Harness.h"

namespace {

using engine::AnalyticsSink;

class AnalyticsSinkTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("trundle-sink-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
    }
    void TearDown() override {
        AnalyticsSink::UseInMemory();
        std::filesystem::remove_all(dir);
        EngineTest::TearDown();
    }
    std::vector<std::string> Lines(const std::filesystem::path& p) {
        std::vector<std::string> out;
        std::ifstream in(p);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    std::filesystem::path dir;
};

TEST_F(AnalyticsSinkTest, EachEventIsOneJsonLineWithItsParametersInOrder) {
    const auto file = dir / "nested" / "events.jsonl";
    AnalyticsSink::OpenFile(file);
    EXPECT_FALSE(std::filesystem::exists(file)) << "no file until the first event";
    ASSERT_TRUE(AnalyticsSink::ReportEvent("level_start", {{"zeta", 1}, {"alpha", std::string("T1")}, {"mid", 3}}));
    ASSERT_TRUE(AnalyticsSink::SendEventsBuffer());
    // A sink opened again (a new run) appends.
    AnalyticsSink::OpenFile(file);
    ASSERT_TRUE(AnalyticsSink::ReportEvent("level_finish", {{"result", std::string("win")}}));

    const auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 2u);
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

TEST_F(AnalyticsSinkTest, TextsThatAreNotUtf8AreKeptAsAValidLine) {
    const std::string line = AnalyticsSink::FormatLine("level_start", {{"level_name", std::string("bad\xff")}}, "t");
    auto parsed = nlohmann::json::parse(line);  // throws on an invalid line
    EXPECT_EQ(parsed["time"], "t");
}

}  // namespace
