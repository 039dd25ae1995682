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
        dir = std::filesystem::temp_directory_path() / ("trundle-events-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Application::SetDataDir(dir);
    }
    void TearDown() override {
        engine::Application::SetDataDir("");
        std::filesystem::remove_all(dir);
    }
    int Run(std::vector<std::string> args) {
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
    EXPECT_EQ(Run({"tail", "2"}), 0);
    EXPECT_EQ(out.str(), R"({"name":"b","parameters":{},"time":"t"})" "\n" R"({"name":"d","parameters":{},"time":"t"})" "\n");
    EXPECT_NE(err.str().find("skipped 1 damaged line"), std::string::npos);
    EXPECT_EQ(Run({"tail"}), 0);
    const std::string all = out.str();
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 3);
    EXPECT_EQ(Run({"tail", "0"}), 0);
    EXPECT_EQ(out.str(), "");
}

TEST_F(EventsCommandTest, BadCommandLinesAndAMissingLog) {
    for (const auto& args : std::vector<std::vector<std::string>>{{}, {"head"}, {"tail", "-1"}, {"tail", "2x"}, {"tail", "1", "2"}}) {
        EXPECT_EQ(Run(args), 1);
        EXPECT_FALSE(err.str().empty());
    }
    EXPECT_EQ(Run({"tail", "5"}), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("no events recorded yet"), std::string::npos);
}

}  // namespace
