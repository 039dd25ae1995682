// Speed-based tweens inside sequences keep their rate: their length is
// worked out from the distance they find when the sequence reaches them.
#include <gtest/gtest.h>

#include "engine/tween/Tweens.h"
#include "tests/support/Harness.h"

using namespace engine;
using namespace testing_support;

namespace {

class SpeedInSequence : public EngineTest {
protected:
    float x = 0, a = 0, b = 0;
    Tween Lin(float& v, float end, float dur) {
        return tweens::To([&v] { return v; }, [&v](float n) { v = n; }, end, dur).SetEase(Ease::Linear);
    }
    // x to `end` at `speed` units per second.
    Tween Rate(float end, float speed) { return Lin(x, end, speed).SetSpeedBased(); }
    // Steps to `time` seconds since the test began (whole frames).
    void At(float time) {
        StepSeconds(time - now);
        now = time;
    }
    float now = 0;
};

}  // namespace

TEST_F(SpeedInSequence, AnAppendedRateIsMeasuredWhereTheSequenceReachesIt) {
    // x goes 0 -> 2 in 1 s, then back to 0 at 4 per second: 0.5 s measured
    // from 2, where it is when reached (from 0, where it was at build time,
    // it would take no time at all). What follows moves back by that length.
    Sequence s = Sequence::Create();
    s.Append(Lin(x, 2, 1)).Append(Rate(0, 4)).Append(Lin(a, 1, 0.5f));
    EXPECT_NEAR(s.Duration(), 1.5f, 1e-5f) << "an unreached rate counts as no time";
    At(1.2f);
    EXPECT_NEAR(x, 1.2f, 1e-3f);
    EXPECT_NEAR(s.Duration(), 2.0f, 1e-5f);
    EXPECT_EQ(a, 0.f);
    At(1.6f);
    EXPECT_NEAR(x, 0.f, 1e-5f);
    EXPECT_NEAR(a, 0.2f, 1e-3f);
    At(2.02f);
    EXPECT_NEAR(a, 1.f, 1e-5f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SpeedInSequence, APrependedRateMovesEverythingPlacedBeforeIt) {
    bool aStarted = false;
    Sequence s = Sequence::Create();
    s.Append(Lin(a, 1, 0.5f).OnStart([&] { aStarted = true; }));
    s.Prepend(Rate(2, 4));          // 0 -> 2 at 4 per second: 0.5 s
    s.Insert(0, Lin(b, 1, 0.2f));  // beside it
    At(0.2f);
    EXPECT_NEAR(x, 0.8f, 1e-3f);
    EXPECT_NEAR(b, 1.f, 1e-5f);
    EXPECT_FALSE(aStarted) << "the appended tween waits for the prepended rate";
    EXPECT_NEAR(s.Duration(), 1.0f, 1e-5f);
    At(0.6f);
    EXPECT_NEAR(x, 2.f, 1e-5f);
    EXPECT_TRUE(aStarted);
    EXPECT_NEAR(a, 0.2f, 1e-3f);
}

TEST_F(SpeedInSequence, NestedSequencesLoopsAndCompleteUseTheMeasuredLength) {
    // A rate inside an inner sequence lengthens the inner sequence, and the
    // outer one moves its next tween.
    Sequence inner = Sequence::Create();
    inner.Append(Rate(2, 4));
    Sequence outer = Sequence::Create();
    outer.Append(inner).Append(Lin(a, 1, 0.5f));
    At(0.6f);
    EXPECT_NEAR(x, 2.f, 1e-5f);
    EXPECT_NEAR(a, 0.2f, 1e-3f);

    // Each loop keeps the length found in the first (the start value is kept too).
    x = 0;
    Sequence looped = Sequence::Create();
    looped.Append(Rate(2, 4)).SetLoops(2);
    At(1.3f);  // 0.7 s in: 0.2 s into the second loop
    EXPECT_NEAR(x, 0.8f, 1e-3f);
    At(1.64f);
    EXPECT_FALSE(looped.IsActive());
    EXPECT_NEAR(x, 2.f, 1e-5f);

    // Completing at once reaches every rate, so everything ends at its end.
    x = 0;
    int passed = 0, completed = 0;
    Sequence s = Sequence::Create();
    s.Append(Rate(3, 6)).AppendCallback([&] { ++passed; }).Append(Lin(b, 1, 0.2f));
    s.OnComplete([&] { ++completed; });
    s.Complete();
    EXPECT_NEAR(x, 3.f, 1e-5f);
    EXPECT_NEAR(b, 1.f, 1e-5f);
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SpeedInSequence, ASpeedBasedPunchKeepsItsDuration) {
    auto* box = Make("Box")->transform();
    Tween punch = tweens::PunchScale(box, {0.5f, 0.5f, 0}, 0.3f).SetSpeedBased();
    Step();
    EXPECT_NEAR(punch.Duration(), 0.3f, 1e-5f) << "a punch covers no distance: its duration stays a time";
}
