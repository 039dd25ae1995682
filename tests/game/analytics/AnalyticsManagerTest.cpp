/*
 * Checks how analytics events become ordered parameter lists, and when a report reaches the log
 * and the sink or is dropped. Tests that send events create a manager with an enabled flag and a
 * logging flag, call Report on an event obtained through a static call, then read the captured log
 * and the in-memory sink. Tests that only need texts and order call PrepareParameters directly,
 * which works without a manager. The log and the sink outlive a single report, so several setups
 * within one test must reset both.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "game/analytics/AnalyticsManager.h"
#include "tests/game/flow/FlowFixture.h"

namespace {

using Quorvi::SDK::Analytics::Runtime::Core::AnalyticsManager;
namespace Events = Quorvi::SDK::Analytics::Runtime::AddOns::Events;
namespace Ads = Quorvi::SDK::ADS::Runtime::AddOns::Analytics;
using Events::CustomEnums::GameResultType;
using Events::CustomEnums::LevelDiffType;

class AnalyticsManagerTest : public flow_test::FlowTest {
protected:
    // Sets five of the seven parameters; the random flag and the level type keep their defaults,
    // which the log test expects as false and level. The mixed-case name shows that text is
    // lowered: Desert_Run is reported as desert_run.
    static Events::LevelStart::LevelStartEventData Start() {
        Events::LevelStart::LevelStartEventData d;
        d.LevelNumber = 7;
        d.LevelName = "Desert_Run";
        d.LevelCount = 12;
        d.LevelDiff = LevelDiffType::Normal;
        d.LevelLoop = 2;
        return d;
    }
};

TEST_F(AnalyticsManagerTest, LevelStartLogsOneGreenLineWithItsSevenParametersInOrder) {
    MakeAnalytics(true, true);
    AnalyticsManager::LevelStartEvent().Report(Start());

    // Compares the complete list of Info lines, so a second line, a changed order or a changed tag
    // fails too.
    EXPECT_EQ(log.Lines(engine::LogLevel::Info),
              (std::vector<std::string>{
                  "<color=green>level_start</color>: <color=grey><b>level_number</b></color>=7; "
                  "<color=grey><b>level_name</b></color>=desert_run; <color=grey><b>level_count</b></color>=12; "
                  "<color=grey><b>level_diff</b></color>=normal; <color=grey><b>level_loop</b></color>=2; "
                  "<color=grey><b>level_random</b></color>=false; <color=grey><b>level_type</b></color>=level"}));
    auto events = SinkEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["parameters"]["level_number"], 7);
    // Comparing with 7 would also accept 7.0, so the number type is checked separately; the
    // boolean below is sent as text.
    EXPECT_TRUE(events[0]["parameters"]["level_number"].is_number_integer());
    EXPECT_EQ(events[0]["parameters"]["level_random"], "false");
    EXPECT_EQ(events[0]["parameters"]["level_name"], "desert_run");
}

TEST_F(AnalyticsManagerTest, TheConfigDecidesWhatIsSentAndLogged) {
    struct Case {
        bool enabled, logging;
        size_t sent;
        int infoLines;
    };
    // Disabled wins over logging: the third row asks for logs but expects none.
    for (const Case c : {Case{true, true, 1, 1}, Case{true, false, 1, 0}, Case{false, true, 0, 0}, Case{false, false, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << ", logging " << c.logging);
        // Leftovers would add up: the second row expects one event, not two.
        engine::AnalyticsSink::UseInMemory();
        log.Clear();
        auto* m = MakeAnalytics(c.enabled, c.logging);
        AnalyticsManager::LevelStartEvent().Report(Start());
        EXPECT_EQ(SinkEvents().size(), c.sent);
        EXPECT_EQ(log.Count(engine::LogLevel::Info), c.infoLines);
        // No frame runs in this loop, so the manager must go at once, before the next round makes
        // its own.
        engine::DestroyImmediate(m->gameObject());
    }
}

TEST_F(AnalyticsManagerTest, WithoutAManagerEveryReportWarnsAndIsDropped) {
    AnalyticsManager::LevelStartEvent().Report(Start());
    AnalyticsManager::LevelFinishEvent().Report({});
    EXPECT_EQ(log.Lines(engine::LogLevel::Warning),
              (std::vector<std::string>{"AnalyticsManager not found!", "AnalyticsManager not found!"}));
    EXPECT_TRUE(SinkEvents().empty());
}

TEST_F(AnalyticsManagerTest, AdEventsAreBuiltButNeverSent) {
    MakeAnalytics(true, true);
    Ads::VideoAdsAvailableEventData d;
    d.Result = Ads::VideoAdsAvailableEventResultType::Success;
    AnalyticsManager::VideoAdsAvailableEvent().Report(d);
    EXPECT_TRUE(SinkEvents().empty());
    EXPECT_EQ(log.Entries().size(), 0u);

    Ads::VideoAdsWatchEventData w;
    w.AdType = Quorvi::SDK::ADS::Runtime::Core::AdType::InterstitialRewarded;
    w.Placement = Quorvi::SDK::ADS::Runtime::AddOns::AdPlacement::BonusSoftOnMainMenu;
    w.Result = Ads::VideoAdsWatchEventResultType::Clicked;
    w.Connection = true;
    // The texts are not plain snake_case of the enum names: BonusSoftOnMainMenu ends in mainmenu,
    // as one word.
    EXPECT_EQ(AnalyticsManager::VideoAdsWatchEvent().PrepareParameters(w),
              (engine::AnalyticsParameters{{"ad_type", std::string("interstitial_rewarded")},
                                           {"placement", std::string("bonus_soft_on_mainmenu")},
                                           {"result", std::string("clicked")},
                                           {"connection", std::string("true")}}));
}

TEST_F(AnalyticsManagerTest, LevelFinishAddsItsFourParametersAfterTheLevelOnes) {
    Events::LevelFinish::LevelFinishEventData d;
    d.LevelName = "L1";
    d.LevelDiff = LevelDiffType::Hard;
    d.Result = GameResultType::Leave;
    d.Time = 83;
    d.Progress = 45;
    auto p = AnalyticsManager::LevelFinishEvent().PrepareParameters(d);
    // The level parameters take indexes 0 to 6 and the added ones 7 to 10. The last was not set
    // above and comes out as 0.
    ASSERT_EQ(p.size(), 11u);
    EXPECT_EQ(p[3], (std::pair<std::string, engine::AnalyticsValue>{"level_diff", std::string("hard")}));
    EXPECT_EQ(p[7], (std::pair<std::string, engine::AnalyticsValue>{"result", std::string("leave")}));
    EXPECT_EQ(p[8], (std::pair<std::string, engine::AnalyticsValue>{"time", 83}));
    EXPECT_EQ(p[9], (std::pair<std::string, engine::AnalyticsValue>{"progress", 45}));
    EXPECT_EQ(p[10], (std::pair<std::string, engine::AnalyticsValue>{"continue", 0}));
    EXPECT_TRUE(AnalyticsManager::LevelFinishEvent().IsForcePush());
}

TEST_F(AnalyticsManagerTest, AValueWithoutTextFailsToTheReportingCode) {
    Events::Technical::TechnicalEvent technical(&AnalyticsManager::Report);
    Events::Technical::TechnicalEventData d;
    d.StepType = Events::Technical::TechnicalStepType::Step1_InitStart;
    // Step1 has no text and throws, while Step5 has one; std::get would also throw if the value
    // were not a string.
    EXPECT_THROW(technical.PrepareParameters(d), std::out_of_range);
    d.StepType = Events::Technical::TechnicalStepType::Step5_AnalyticsManager;
    EXPECT_EQ(std::get<std::string>(technical.PrepareParameters(d)[0].second), "05_analytics_manager");
}

}  // namespace
