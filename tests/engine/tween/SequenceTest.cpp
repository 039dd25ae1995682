/*
 * Checks that a sequence places child tweens on one timeline and drives them from there. The
 * fixture's floats are the targets of linear tweens, so a value read after some stepped time tells
 * how far its tween has come. The tests build a sequence, step the engine and compare values,
 * callback order or whether handles are still active. A frame lasts 0.02 s, so Step(20) is 0.4 s.
 */
#include <gmock/gmock.h>

#include "engine/tween/Tweens.h"
#include "tests/support/Harness.h"

using namespace engine;
using namespace testing_support;
using ::testing::ElementsAre;

namespace {

class Sequences : public EngineTest {
protected:
    float a = 0, b = 0, c = 0, d = 0;
    // The accessors hold v by reference, so the float must outlive the tween. With a linear ease,
    // a run from 0 to 1 reads as elapsed time over duration.
    Tween Lin(float& v, float end, float dur) {
        return tweens::To([&v] { return v; }, [&v](float x) { v = x; }, end, dur).SetEase(Ease::Linear);
    }
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(Sequences, AppendJoinInsertAndIntervalPlaceTweensInTime) {
    // a: 0..1 s   b: 0..0.5 s (joined)   gap 1..1.5   c: 1.5..2.5   d: inserted at 0.25..0.75
    Sequence s = Sequence::Create();
    // Join starts b together with a, and the gap follows the longer of the two. Insert leaves the
    // append point alone, so the total is 1 + 0.5 + 1 = 2.5 s.
    s.Append(Lin(a, 1, 1)).Join(Lin(b, 1, 0.5f)).AppendInterval(0.5f).Append(Lin(c, 1, 1)).Insert(0.25f, Lin(d, 1, 0.5f));
    EXPECT_NEAR(s.Duration(), 2.5f, 1e-6f);
    struct Check {
        float time, a, b, c, d;
    };
    const Check checks[] = {
        {0.2f, 0.2f, 0.4f, 0, 0},   {0.5f, 0.5f, 1, 0, 0.5f}, {1.2f, 1, 1, 0, 1},
        {2.0f, 1, 1, 0.5f, 1},      {2.6f, 1, 1, 1, 1},
    };
    float now = 0;
    for (const Check& k : checks) {
        // StepSeconds takes a length, not a moment, so the rows must be in rising order of time.
        // At 0.5 s, d has run 0.25 s of its 0.5 s and reads 0.5.
        StepSeconds(k.time - now);
        now = k.time;
        EXPECT_NEAR(a, k.a, 1e-3f) << "a at " << k.time;
        EXPECT_NEAR(b, k.b, 1e-3f) << "b at " << k.time;
        EXPECT_NEAR(c, k.c, 1e-3f) << "c at " << k.time;
        EXPECT_NEAR(d, k.d, 1e-3f) << "d at " << k.time;
    }
    EXPECT_FALSE(s.IsActive());
}

TEST_F(Sequences, PrependMovesEverythingLaterAndANestedDelayBecomesAGap) {
    Sequence s = Sequence::Create();
    s.Append(Lin(a, 1, 0.5f));
    s.Prepend(Lin(b, 1, 0.5f));
    // Both prepends shift what is already placed: b now runs 0.2..0.7 and a 0.7..1.2, so at 0.5 s
    // b reads 0.3 / 0.5 = 0.6.
    s.PrependInterval(0.2f);
    s.Append(Lin(c, 1, 0.2f).SetDelay(0.3f));  // starts 0.3 s after the end of a
    EXPECT_NEAR(s.Duration(), 0.2f + 0.5f + 0.5f + 0.3f + 0.2f, 1e-5f);
    StepSeconds(0.5f);
    EXPECT_NEAR(b, 0.6f, 1e-3f);
    EXPECT_EQ(a, 0.f);
    StepSeconds(0.7f);  // 1.2 s
    EXPECT_NEAR(a, 1.f, 1e-3f);
    StepSeconds(0.2f);  // 1.4 s: still in c's gap
    EXPECT_EQ(c, 0.f);
    StepSeconds(0.2f);  // 1.6 s
    EXPECT_NEAR(c, 0.5f, 1e-3f);
}

TEST_F(Sequences, CallbacksFireOnceWhenPassedAndChildCallbacksEveryLoop) {
    Sequence s = Sequence::Create();
    s.AppendCallback([&] { calls.push_back("at 0"); });
    s.Append(Lin(a, 1, 0.1f).OnComplete([&] { calls.push_back("a done"); }));
    s.InsertCallback(0.05f, [&] { calls.push_back("at 0.05"); });
    s.AppendCallback([&] { calls.push_back("at end"); });
    s.SetLoops(2);
    // The step callback also fires at the end of the last loop, ahead of OnComplete.
    s.OnStepComplete([&] { calls.push_back("loop"); }).OnComplete([&] { calls.push_back("done"); });
    Step(20);
    EXPECT_THAT(calls, ElementsAre("at 0", "at 0.05", "a done", "at end", "loop", "at 0", "at 0.05", "a done", "at end",
                                   "loop", "done"));
}

TEST_F(Sequences, RestartLoopsRewindChildrenAndBlendableSwingsCancelOut) {
    auto* arm = Make("Arm")->transform();
    int blows = 0;
    Sequence s = Sequence::Create();
    s.Append(tweens::BlendableRotateBy(arm, {0, 0, 60}, 0.2f));
    s.Append(tweens::BlendableRotateBy(arm, {0, 0, -60}, 0.1f).OnComplete([&] { ++blows; }));
    s.SetLoops(-1);
    StepSeconds(0.2f);
    EXPECT_NEAR(arm->eulerAngles().z, 60.f, 0.5f);
    StepSeconds(1.0f);  // four whole swings
    EXPECT_EQ(blows, 4);
    EXPECT_NEAR(math::Angle(arm->rotation(), math::Identity()), 0.f, 0.5f);

    // Absolute moves: back to the first child's start value at each restart.
    float v = 0;
    Sequence hand = Sequence::Create();
    hand.Append(Lin(v, 1, 0.1f)).Append(Lin(v, 2, 0.1f));
    hand.SetLoops(-1);
    StepSeconds(0.1f);
    EXPECT_NEAR(v, 1.f, 1e-3f);
    // Had the first child started again from the 2 left by loop one, v would read 1.6 here, not
    // 0.4.
    StepSeconds(0.14f);  // 0.04 into the second loop
    EXPECT_NEAR(v, 0.4f, 1e-3f);
}

TEST_F(Sequences, YoyoAndTheEaseOfTheWholeTimeline) {
    Sequence s = Sequence::Create();
    s.Append(Lin(a, 1, 0.5f)).Append(Lin(b, 1, 0.5f));
    s.SetLoops(2, LoopType::Yoyo);
    // On the way back the timeline stands at 2 - 1.2 = 0.8 s, which is 0.3 s into b's 0.5 s.
    Step(60);  // 1.2 s: back through b
    EXPECT_NEAR(a, 1.f, 1e-3f);
    EXPECT_NEAR(b, 0.6f, 1e-3f);
    Step(30);  // 1.8 s: back through a
    EXPECT_NEAR(a, 0.4f, 1e-3f);
    EXPECT_EQ(b, 0.f);

    float e = 0;
    Sequence eased = Sequence::Create();
    eased.Append(Lin(e, 1, 1));
    // This ease bends the time of the whole timeline: halfway becomes 0.5 * 0.5 = 0.25, which the
    // linear child passes on unchanged.
    eased.SetEase(Ease::InQuad);
    StepSeconds(0.5f);
    EXPECT_NEAR(e, 0.25f, 1e-3f);
}

TEST_F(Sequences, AZeroLengthDelayedTweenHoldsTheTimelineForItsDelay) {
    int marker = 0;
    Sequence s = Sequence::Create();
    s.Append(tweens::To([&] { return marker; }, [&](int x) { marker = x; }, 1, 0.f).SetDelay(0.3f));
    // The delay takes up 0.3 s although the tween before has no length, so a runs 0.3..0.5 and is
    // half done at 0.4 s.
    s.Append(Lin(a, 1, 0.2f));
    EXPECT_NEAR(s.Duration(), 0.5f, 1e-5f);
    StepSeconds(0.4f);
    EXPECT_NEAR(a, 0.5f, 1e-3f);
}

TEST_F(Sequences, KillingASequenceKillsItsChildrenAndADeadChildTargetIsSkipped) {
    auto* box = Make("Box")->transform();
    Tween move = tweens::Move(box, {1, 0, 0}, 0.2f);
    Sequence s = Sequence::Create();
    s.Append(move).Append(Lin(a, 1, 0.2f));
    move.Kill();  // a child is driven by its sequence
    EXPECT_TRUE(move.IsActive());
    Step(2);
    // The move is 0.04 s into its 0.2 s here, so its target vanishes while it is playing.
    DestroyImmediate(box->gameObject());
    StepSeconds(0.4f);
    EXPECT_NEAR(a, 1.f, 1e-3f) << "the sequence goes on without the dead child";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    Sequence s2 = Sequence::Create();
    Tween child = Lin(b, 1, 1);
    s2.Append(child);
    Step(2);
    s2.Kill();
    EXPECT_FALSE(child.IsActive());
}
