/*
 * Counts fixed updates to check how the world turns frame time into steps of 0.02 s: scaled time
 * drives them, and a long frame is capped. Each test runs one frame before it counts, so that the
 * first frame does not blur the numbers.
 */
#include "tests/support/Harness.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
struct FixedCounter : Behaviour {
    int fixed = 0;
    float fixedDelta = 0;
    void FixedUpdate() override {
        ++fixed;
        fixedDelta = Time::deltaTime;
    }
};
}  // namespace

TEST_F(EngineTest, FixedStepsFollowScaledTimeAndStopWhenTimeScaleIsZero) {
    auto* c = MakeWith<FixedCounter>("C");
    frameDelta = 0.01f;  // two frames per fixed step
    Step(1);             // Start runs; no step yet
    // 20 frames of 0.01 s make 0.2 s, which is ten steps.
    Step(20);
    EXPECT_EQ(c->fixed, 10);
    EXPECT_FLOAT_EQ(c->fixedDelta, 0.02f) << "deltaTime reads the fixed step inside FixedUpdate";

    Time::timeScale = 0;
    float t0 = Time::time, u0 = Time::unscaledTime;
    Step(50);
    EXPECT_EQ(c->fixed, 10);
    EXPECT_FLOAT_EQ(Time::time, t0);
    EXPECT_FLOAT_EQ(Time::deltaTime, 0.f);
    EXPECT_NEAR(Time::unscaledTime, u0 + 0.5f, 1e-4f);

    Time::timeScale = 2;
    Step(10);  // 0.2 s of scaled time
    EXPECT_EQ(c->fixed, 20);
}

TEST_F(EngineTest, ALongFrameRunsAtMostTheCappedNumberOfSteps) {
    auto* c = MakeWith<FixedCounter>("C");
    Step(1);
    int before = c->fixed;
    world().Frame(5.f);  // a five-second hitch
    EXPECT_EQ(c->fixed - before, Time::maxFixedStepsPerFrame);
    EXPECT_NEAR(Time::deltaTime, Time::maximumDeltaTime, 1e-6f);
    EXPECT_NEAR(Time::unscaledDeltaTime, 5.f, 1e-6f);
    // A normal frame adds exactly one step; time left over from the hitch would add more.
    world().Frame(0.02f);
    EXPECT_EQ(c->fixed - before, Time::maxFixedStepsPerFrame + 1) << "the backlog was dropped";
    EXPECT_EQ(Time::frameCount, 3);
}
