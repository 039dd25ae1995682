#pragma once
// A fixture for game-flow tests: the analytics sink in memory (or in a temp
// file when a test opens one), an analytics manager with its config, and the
// events the sink received, parsed back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/AnalyticsSink.h"
#include "game/analytics/AppMetricaAnalyticsManager.h"
#include "tests/support/Harness.h"

namespace flow_test {

using Json = nlohmann::ordered_json;

class FlowTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::AnalyticsSink::UseInMemory();
    }
    void TearDown() override {
        engine::AnalyticsSink::UseInMemory();
        EngineTest::TearDown();
        if (!tempDir.empty()) std::filesystem::remove_all(tempDir);
    }

    // A new world, store and sink within one test (for a table of cases).
    void SetUpFresh() {
        TearDown();
        SetUp();
    }

    // A fresh, empty folder for this test.
    std::filesystem::path TempDir() {
        if (tempDir.empty()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            tempDir = std::filesystem::temp_directory_path() /
                      ("trundle-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                       std::to_string(::getpid()));
            std::filesystem::remove_all(tempDir);
            std::filesystem::create_directories(tempDir);
        }
        return tempDir;
    }

    Quorvi::SDK::Analytics::Runtime::AddOns::Managers::AppMetricaAnalyticsManager* MakeAnalytics(bool enabled = true,
                                                                                                   bool logging = false) {
        config = std::make_unique<Quorvi::SDK::Analytics::Runtime::Core::Config::AnalyticsConfig>();
        config->isEnabled = enabled;
        config->isLogging = logging;
        auto* m = MakeWith<Quorvi::SDK::Analytics::Runtime::AddOns::Managers::AppMetricaAnalyticsManager>("Analytics");
        m->config = config.get();
        return m;
    }

    // Every event the sink holds: from its file when it has one, else from memory.
    static std::vector<Json> SinkEvents() {
        std::vector<std::string> lines;
        const auto path = engine::AnalyticsSink::CurrentPath();
        if (path.empty()) {
            lines = engine::AnalyticsSink::MemoryLines();
        } else {
            std::ifstream in(path);
            for (std::string line; std::getline(in, line);)
                if (!line.empty()) lines.push_back(line);
        }
        std::vector<Json> out;
        for (const auto& l : lines) out.push_back(Json::parse(l));
        return out;
    }
    static std::vector<Json> SinkEvents(const std::string& name) {
        std::vector<Json> out;
        for (auto& e : SinkEvents())
            if (e["name"] == name) out.push_back(e);
        return out;
    }

    std::unique_ptr<Quorvi::SDK::Analytics::Runtime::Core::Config::AnalyticsConfig> config;
    std::filesystem::path tempDir;
};

}  // namespace flow_test
