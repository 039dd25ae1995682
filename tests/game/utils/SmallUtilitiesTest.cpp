/*
 * Covers the small stateless helpers and the tween wrappers: random picks, list removal, ease
 * settings, integer property tweens, waiting on a tween, and vector edits. The list and vector
 * tests only compare return values and what is left in the caller's list. The tween tests start a
 * tween, step the engine's frames and compare the animated variable with the value expected at
 * that moment, so their numbers depend on the harness's 0.02 second frame.
 */
#include <gmock/gmock.h>

#include <set>

#include "game/utils/ArrayExtensions.h"
#include "game/utils/RandomUtility.h"
#include "game/utils/TweenExtras.h"
#include "game/utils/TweenInfo.h"
#include "game/utils/Vector3Extensions.h"
#include "tests/support/Harness.h"

using namespace engine;
using namespace testing_support;
using QuorviLab::Extensions::ArrayExtensions;

namespace {

class Utilities : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A fixed seed makes the picks the same on each run, so the coverage check below cannot
        // fail by chance now and then.
        ArrayExtensions::Rand().seed(7);
    }
};

// A stand-in for a material: an engine object with integer properties.
struct FakeMaterial : Object {
    std::map<int, int> ints;
    // Reading an id that was never set creates it with the value 0.
    int GetInt(int id) { return ints[id]; }
    void SetInt(int id, int v) { ints[id] = v; }
};

}  // namespace

TEST_F(Utilities, RandomElementCoversTheListAndFailsOnAnEmptyOne) {
    std::vector<int> v{1, 2, 3, 4};
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(ArrayExtensions::RandomElement(v));
    EXPECT_EQ(seen.size(), 4u);
    std::vector<int> empty;
    EXPECT_THROW(ArrayExtensions::RandomElement(empty), std::out_of_range);
    EXPECT_EQ(ArrayExtensions::Dequeue(v), 1);
    EXPECT_EQ(v.size(), 3u);
}

// The picker works on the caller's own list: it removes each pick and puts the previous one back
// only after the next draw. Two entries therefore alternate, and four show a size of 3 between
// draws. A single entry can be drawn once; the second draw meets an empty list and throws.
TEST_F(Utilities, NoRepeatPickerAlternatesBetweenTwoAndNeverRepeats) {
    using Quorvi::Trundle::ProjectSpecific::RandomUtility;
    std::vector<std::string> two{"red", "blue"};
    RandomUtility<std::string> picker;
    picker.collection = &two;
    std::string last = picker.GetRandomWithoutRepeat();
    for (int i = 0; i < 20; ++i) {
        std::string next = picker.GetRandomWithoutRepeat();
        EXPECT_NE(next, last);
        last = next;
    }
    std::vector<int> four{1, 2, 3, 4};
    RandomUtility<int> p4;
    p4.collection = &four;
    int prev = p4.GetRandomWithoutRepeat();
    for (int i = 0; i < 50; ++i) {
        int n = p4.GetRandomWithoutRepeat();
        EXPECT_NE(n, prev);
        prev = n;
        EXPECT_EQ(four.size(), 3u) << "the last pick stays out of the list";
    }

    std::vector<int> one{9};
    RandomUtility<int> p1;
    p1.collection = &one;
    EXPECT_EQ(p1.GetRandomWithoutRepeat(), 9);
    EXPECT_THROW(p1.GetRandomWithoutRepeat(), std::out_of_range);
}

TEST_F(Utilities, TweenInfoAppliesItsEaseWithTheMatchingParameter) {
    using Quorvi::Utility::TweenInfo;
    float v = 0;
    auto factory = [&](float end, float duration) {
        return tweens::To([&] { return v; }, [&](float x) { v = x; }, end, duration);
    };
    TweenInfo<float> back;
    back.EndValue = 1;
    back.Duration = 1;
    back.Ease = Ease::OutBack;
    back.Overshoot = 3;
    back.Amplitude = 9;  // not for back eases
    back.Animate(factory);
    StepSeconds(0.3f);
    // Fifteen frames of 0.02 s put the tween at 0.3 of its one second. The match with overshoot 3
    // shows that the amplitude of 9 was not passed on.
    EXPECT_NEAR(v, Evaluate(Ease::OutBack, 0.3f, 3.f), 1e-4f);

    float w = 0;
    TweenInfo<float> lin;
    lin.EndValue = 2;
    lin.Duration = 1;  // a speed: 2 units at 1 per second
    lin.Delay = 0.5f;
    lin.Ease = Ease::Linear;
    lin.IsSpeedBased = true;
    // The trailing 1.f is handed on to the factory as scale, after the end value and duration.
    Tween t = lin.Animate([&](float end, float duration, float scale) {
        return tweens::To([&w] { return w; }, [&w, scale](float x) { w = x * scale; }, end, duration);
    }, 1.f);
    StepSeconds(1.5f);
    // Of the 1.5 s, the delay takes 0.5; the remaining 1 s is half of the 2 s run, so w is half of
    // 2. The delay is not part of Duration().
    EXPECT_NEAR(w, 1.f, 1e-3f);
    EXPECT_NEAR(t.Duration(), 2.f, 1e-5f);

    TweenInfo<float> elastic;
    elastic.Ease = Ease::OutElastic;
    EXPECT_TRUE(elastic.CanUseAmplitude());
    EXPECT_FALSE(elastic.CanUseOvershoot());
    elastic.Ease = Ease::InOutFlash;
    EXPECT_TRUE(elastic.IsFlashEase() && elastic.CanUseAmplitude());
}

TEST_F(Utilities, DOIntTweensAMaterialsIntegerProperty) {
    auto* mat = new FakeMaterial();
    mat->SetInt(5, 0);
    // The arguments are the end value 10, then property id 5, then the duration; halfway from 0 to
    // 10 the property reads 5.
    Quorvi::Extensions::TweenExtras::DOInt(mat, 10, 5, 1.f).SetEase(Ease::Linear);
    StepSeconds(0.5f);
    EXPECT_EQ(mat->GetInt(5), 5);
    // Deleted with half the tween still to run; 60 frames cover the remaining 0.5 s, so a write to
    // the dead object would have come up by then.
    delete mat;  // a tween on a gone material dies quietly
    Step(60);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(Utilities, WaitingForATweenEndsWithItOrWithTheSource) {
    using Quorvi::Extensions::TweenExtras;
    float v = 0;
    Tween t = tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 0.1f);
    EXPECT_FALSE(TweenExtras::IsKilledOrCompleted(t));
    Task<> wait = TweenExtras::AsyncWaitForCompletion(t, CancellationTokenSource());
    // A 0.1 s tween takes five frames; two more leave slack for the wait to notice the end.
    Step(7);
    EXPECT_TRUE(TweenExtras::IsKilledOrCompleted(t));
    EXPECT_TRUE(wait.IsCompletedSuccessfully());
    EXPECT_TRUE(TweenExtras::AsyncWaitForCompletion(t, CancellationTokenSource()).IsCompletedSuccessfully());

    CancellationTokenSource cts;
    Tween longer = tweens::To([&] { return v; }, [&](float x) { v = x; }, 0.f, 10.f);
    Task<> cancelled = TweenExtras::AsyncWaitForCompletion(longer, cts);
    Step(1);
    // The tween has nearly 10 s left, so only the cancel can end this wait, and it does so without
    // another frame.
    cts.Cancel();
    EXPECT_TRUE(cancelled.IsCanceled());
}

TEST_F(Utilities, VectorHelpers) {
    using Quorvi::Trundle::Extensions::Axes;
    using TV = Quorvi::Trundle::Extensions::Vector3Extensions;
    using HV = QuorviLab::Helpers::Extensions::Vector3Extensions;
    const Vector3 v(1, 2, 3);
    EXPECT_EQ(TV::KeepAxes(v, Axes::XY), Vector3(1, 2, 0));
    EXPECT_EQ(TV::KeepAxes(v, Axes::XZ), Vector3(1, 0, 3));
    EXPECT_EQ(TV::KeepAxes(v, Axes::YZ), Vector3(0, 2, 3));
    // The value 3 matches none of the three axis pairs, and it is refused rather than returning
    // the vector unchanged.
    EXPECT_THROW(TV::KeepAxes(v, static_cast<Axes>(3)), std::out_of_range);
    EXPECT_EQ(HV::SetX(v, 9), Vector3(9, 2, 3));
    EXPECT_EQ(HV::SetY(v, 9), Vector3(1, 9, 3));
    EXPECT_EQ(HV::SetZ(v, 9), Vector3(1, 2, 9));
}
