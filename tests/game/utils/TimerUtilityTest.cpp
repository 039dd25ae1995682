/*
 * Checks a countdown timer by recording its callbacks as text and comparing the sequence frame by
 * frame. Run starts a count that reports an update at once and then one per frame, measured in
 * unscaled time, until it expires or sees its stop flag. Stop only raises that flag, which lives
 * in a token that several timers can share, so its effect shows on the following frame. Each
 * count's outcome is also readable from Task().
 */
#include <gmock/gmock.h>

#include <cmath>

#include "game/utils/TimerUtility.h"
#include "tests/support/Harness.h"

using namespace engine;
using namespace testing_support;
using QuorviLab::Utility::TimerUtility;
using ::testing::ElementsAre;

namespace {

class Timers : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Step(1);  // a frame behind us, so the real frame delta is 0.02 s
    }
    std::vector<std::string> calls;
    // Hooks all four callbacks to the shared journal; the tag tells timers apart when two run in
    // one test. The lambdas hold this fixture, so a timer must not outlive it.
    TimerUtility::Timer Listen(TimerUtility::Timer t, const std::string& tag = "") {
        t.OnRun([this, tag] { calls.push_back(tag + "run"); })
            .OnUpdate([this, tag](float total, float left, float progress) {
                calls.push_back(tag + fmt::format("update {:.2f} {:.2f} {:.1f}", total, left, progress));
            })
            .OnExpire([this, tag] { calls.push_back(tag + "expire"); })
            .OnStop([this, tag] { calls.push_back(tag + "stop"); });
        return t;
    }
};

}  // namespace

TEST_F(Timers, UpdatesEveryFrameUntilTheDurationAndExpiresOneFrameLater) {
    TimerUtility::Timer t = Listen(TimerUtility::Timer(0.05f));
    t.Run();
    EXPECT_THAT(calls, ElementsAre("run", "update 0.05 0.03 0.4")) << "the first update happens inside Run";
    Step(2);
    // Each frame adds 0.02 s: elapsed 0.02, 0.04, 0.06 of 0.05 gives progress 0.4, 0.8, 1.2. The
    // last update is not clamped, and the expiry is only reported on the frame after it.
    EXPECT_THAT(calls, ElementsAre("run", "update 0.05 0.03 0.4", "update 0.05 0.01 0.8", "update 0.05 -0.01 1.2"));
    EXPECT_FALSE(t.Task().IsCompleted());
    Step(1);
    EXPECT_EQ(calls.back(), "expire");
    EXPECT_TRUE(t.Task().IsCompletedSuccessfully());
    Step(3);
    EXPECT_EQ(calls.size(), 5u) << "nothing after the end";
}

TEST_F(Timers, CountsInRealTimeWhileTheGameIsPaused) {
    Time::timeScale = 0;
    TimerUtility::Timer t = Listen(TimerUtility::Timer(0.05f));
    t.Run();
    Step(3);
    EXPECT_EQ(calls.back(), "expire");
}

TEST_F(Timers, StopGivesOneStopOnTheNextFrameAndNoExpiry) {
    TimerUtility::Timer t = Listen(TimerUtility::Timer(1.f));
    t.Run();
    Step(2);
    t.Stop();
    // Remembering the length here isolates what is recorded after the stop.
    size_t before = calls.size();
    Step(1);
    EXPECT_THAT(std::vector<std::string>(calls.begin() + static_cast<long>(before), calls.end()), ElementsAre("stop"));
    Step(60);
    EXPECT_EQ(calls.size(), before + 1);
    EXPECT_TRUE(t.Task().IsCompletedSuccessfully());
}

TEST_F(Timers, AStopThenRunInOneFrameKeepsBothCountsRunning) {
    TimerUtility::Timer t = Listen(TimerUtility::Timer(1.f));
    t.Run();
    Step(1);
    t.Stop();
    t.Run();  // clears the shared flag: the first count never sees the stop
    // The second Run has already recorded its own start and first update; clearing them leaves one
    // frame's worth, an update from each count.
    calls.clear();
    Step(1);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](auto& s) { return s.starts_with("update"); }), 2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "stop"), 0);
}

TEST_F(Timers, ASharedTokenStopsEveryTimerHoldingIt) {
    auto token = std::make_shared<TimerUtility::Timer::StopToken>();
    TimerUtility::Timer a = Listen(TimerUtility::Timer(1.f), "a ");
    TimerUtility::Timer b = Listen(TimerUtility::Timer(1.f), "b ");
    a.SetStopToken(token).Run();
    b.SetStopToken(token).Run();
    Step(1);
    a.Stop();
    calls.clear();
    Step(1);
    // Only a was stopped, yet b reads the same flag on this frame; neither reports another update
    // first.
    EXPECT_THAT(calls, ElementsAre("a stop", "b stop"));
}

TEST_F(Timers, AThrowingCallbackEndsTheCountAndFaultsItsTask) {
    TimerUtility::Timer t(1.f);
    int updates = 0;
    t.OnUpdate([&](float, float, float) {
        if (++updates == 2) throw std::runtime_error("bad listener");
    });
    t.Run();
    Step(5);
    // The first update comes inside Run and the second on the first frame, where it throws; the
    // other four frames add none.
    EXPECT_EQ(updates, 2);
    EXPECT_TRUE(t.Task().IsFaulted());
}

TEST_F(Timers, AZeroDurationDividesByZeroAndExpiresOnTheNextFrame) {
    TimerUtility::Timer t(0.f);
    float progress = 0;
    bool expired = false;
    t.OnUpdate([&](float, float, float p) { progress = p; }).OnExpire([&] { expired = true; });
    t.Run();
    // The first update divides an elapsed 0.02 s by 0, giving infinity. The frame stepped in SetUp
    // matters here: with a zero delta this would be 0/0, which is not infinite.
    EXPECT_TRUE(std::isinf(progress));
    Step(1);
    EXPECT_TRUE(expired);
}
