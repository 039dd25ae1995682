/*
 * Checks single tweens from creation to death: how values advance, when callbacks run, and what
 * the handle's controls do. Tests create a tween on a transform or on a local variable through a
 * getter and setter, step whole frames and compare the result with a value worked out by hand. A
 * frame lasts 0.02 s, so 25 steps take a one-second tween halfway. Callbacks made by Note write
 * into one shared list, which shows both their order and how often they ran.
 */
#include <gmock/gmock.h>

#include "engine/async/Routine.h"
#include "engine/tween/Tweens.h"
#include "tests/support/Harness.h"

using namespace engine;
using namespace testing_support;
using ::testing::ElementsAre;

namespace {

class Tweens : public EngineTest {
protected:
    Transform* Box(const Vector3& at = Vector3(0)) {
        auto* t = Make("Box")->transform();
        t->SetPosition(at);
        return t;
    }
    std::vector<std::string> calls;
    // The returned callback keeps the bare pointer s, so pass string literals or text that
    // outlives the tween. It also holds the fixture through this.
    std::function<void()> Note(const char* s) {
        return [this, s] { calls.push_back(s); };
    }
};

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// An empty behaviour that gives StartRoutine an owner to run a routine on.
struct Host : Behaviour {};

}  // namespace

TEST_F(Tweens, AMoveReachesItsEndCompletesOnceAndIsKilled) {
    Transform* box = Box();
    Tween t = tweens::Move(box, {10, 0, 0}, 1.f).SetEase(Ease::Linear);
    t.OnStart(Note("start")).OnComplete(Note("complete")).OnKill(Note("kill"));
    Step(25);
    ExpectNear(box->position(), {5, 0, 0});
    EXPECT_TRUE(t.IsPlaying());
    Step(25);
    ExpectNear(box->position(), {10, 0, 0});
    EXPECT_FALSE(t.IsActive());
    // Reaching the end kills the tween by itself, and the kill callback comes after the complete
    // one.
    EXPECT_THAT(calls, ElementsAre("start", "complete", "kill"));
    Step(5);
    ExpectNear(box->position(), {10, 0, 0});
}

TEST_F(Tweens, TheStartValueIsReadWhenTheDelayIsOver) {
    Transform* box = Box();
    Tween t = tweens::Move(box, {10, 0, 0}, 1.f).SetEase(Ease::Linear).SetDelay(0.5f);
    t.OnStart(Note("start"));
    Step(10);
    EXPECT_TRUE(calls.empty());
    box->SetPosition({4, 0, 0});  // moved while the tween waited
    Step(15);                     // 0.5 s of delay over, then 0.1 s of play
    EXPECT_THAT(calls, ElementsAre("start"));
    // Half of the way from 4 to 10 is 7. A start value read at creation would have been 0 and
    // would give 5.
    Step(25);
    ExpectNear(box->position(), {7, 0, 0}, 1e-3f);
}

TEST_F(Tweens, YoyoGoesThereAndBackIncrementalKeepsGoing) {
    float yoyo = 0, inc = 0;
    int steps = 0;
    tweens::To([&] { return yoyo; }, [&](float v) { yoyo = v; }, 1.f, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo)
        .OnStepComplete([&] { ++steps; })
        .OnComplete(Note("yoyo done"));
    // Incremental loops begin where the last one ended, so three loops of 0 to 1 end at 3. Both
    // tweens take 0.5 s, or 25 frames, for a loop.
    tweens::To([&] { return inc; }, [&](float v) { inc = v; }, 1.f, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(3, LoopType::Incremental);
    Step(25);  // 0.5 s: the first loop's end
    EXPECT_NEAR(yoyo, 1.f, 1e-4f);
    EXPECT_NEAR(inc, 1.f, 1e-4f);
    Step(10);  // 0.7 s: on the way back / on from 1 to 2
    EXPECT_NEAR(yoyo, 0.6f, 1e-4f);
    EXPECT_NEAR(inc, 1.4f, 1e-4f);
    // One second in all: the second yoyo loop is over and back at 0. The step count of 2 includes
    // that last loop, whose end also completes the tween.
    Step(15);
    EXPECT_NEAR(yoyo, 0.f, 1e-4f);
    EXPECT_EQ(steps, 2);
    EXPECT_THAT(calls, ElementsAre("yoyo done"));
    Step(25);
    EXPECT_NEAR(inc, 3.f, 1e-4f);
}

TEST_F(Tweens, YoyoPlaysTheEaseBackwards) {
    float v = 0;
    tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
    // The value is 0.8 * 0.8 = 0.64. Easing the way back as a fresh forward run would give 1 - 0.2
    // * 0.2 = 0.96.
    Step(60);  // a fifth into the way back: InQuad at 0.8
    EXPECT_NEAR(v, 0.64f, 1e-4f);
}

TEST_F(Tweens, InfiniteLoopsRestartAndCannotBeCompleted) {
    float v = 0;
    Tween t = tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f).SetEase(Ease::Linear).SetLoops(-1);
    StepSeconds(2.5f);
    EXPECT_NEAR(v, 0.5f, 1e-3f);
    EXPECT_EQ(t.CompletedLoops(), 2);
    // Endless loops have no final value to jump to, so the call leaves the tween running. For the
    // same reason Duration answers -1 rather than a length.
    t.Complete();
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(t.Duration(), -1.f);
}

TEST_F(Tweens, UnscaledTweensPlayWhileTimeScaleIsZeroScaledOnesWait) {
    float scaled = 0, real = 0;
    tweens::To([&] { return scaled; }, [&](float x) { scaled = x; }, 1.f, 0.2f).SetEase(Ease::Linear);
    tweens::To([&] { return real; }, [&](float x) { real = x; }, 1.f, 0.2f).SetEase(Ease::Linear).SetIgnoreTimeScale();
    // Five frames are 0.1 s of real time, half of the 0.2 s tween, but no scaled time at all.
    Time::timeScale = 0;
    Step(5);
    EXPECT_EQ(scaled, 0.f);
    EXPECT_NEAR(real, 0.5f, 1e-4f);
    // Five more frames give 0.1 * 0.5 = 0.05 s of scaled time, a quarter of the tween. The
    // unscaled one gets its full 0.1 s and finishes.
    Time::timeScale = 0.5f;
    Step(5);
    EXPECT_NEAR(scaled, 0.25f, 1e-4f);
    EXPECT_NEAR(real, 1.f, 1e-4f);
}

TEST_F(Tweens, RelativeAndFrom) {
    Transform* a = Box({1, 0, 0});
    Transform* b = Box({1, 0, 0});
    // The end is an offset from the start value: 1 + 2 = 3, with 2 at the halfway point.
    tweens::Move(a, {2, 0, 0}, 1.f).SetRelative().SetEase(Ease::Linear);
    // From swaps the ends: the tween starts at the given 5 and runs to the position the box had,
    // 1. Halfway is 3.
    tweens::Move(b, {5, 0, 0}, 1.f).SetEase(Ease::Linear).From();
    ExpectNear(b->position(), {5, 0, 0});  // jumps to the from value at once
    Step(25);
    ExpectNear(a->position(), {2, 0, 0});
    ExpectNear(b->position(), {3, 0, 0});
    Step(25);
    ExpectNear(a->position(), {3, 0, 0});
    ExpectNear(b->position(), {1, 0, 0});
}

TEST_F(Tweens, SpeedBasedTweensTakeDistanceOverSpeed) {
    Transform* box = Box();
    Tween t = tweens::Move(box, {10, 0, 0}, 5.f).SetSpeedBased().SetEase(Ease::Linear);
    // The 5 above is a speed in units per second. The length is known once the tween has started
    // and measured its distance, 10 / 5 = 2 s, hence one frame before asking.
    Step(1);
    EXPECT_NEAR(t.Duration(), 2.f, 1e-5f);
    // With the earlier frame that makes 1.02 s at 5 units per second, or 5.1.
    StepSeconds(1.f);
    EXPECT_NEAR(box->position().x, 5.1f, 1e-3f);
}

TEST_F(Tweens, ValuesOfEveryKindThroughAccessors) {
    int i = 0;
    Color c = Color::Black();
    Quaternion q = math::Identity();
    Vector2 v2(0);
    tweens::To([&] { return i; }, [&](int x) { i = x; }, 10, 1.f).SetEase(Ease::Linear);
    tweens::To([&] { return c; }, [&](Color x) { c = x; }, Color(1, 0.5f, 0, 0), 1.f).SetEase(Ease::Linear);
    tweens::To([&] { return q; }, [&](Quaternion x) { q = x; }, math::Euler(0, 90, 0), 1.f).SetEase(Ease::Linear);
    tweens::To([&] { return v2; }, [&](Vector2 x) { v2 = x; }, Vector2(2, 4), 1.f).SetEase(Ease::Linear);
    // Every value is 0.26 of its way: 2.6 for the int, which truncation would turn into 2, and 90
    // * 0.26 = 23.4 degrees for the rotation. Alpha falls from 1 to 0, so it reads 0.74.
    Step(13);  // 0.26 s
    EXPECT_EQ(i, 3) << "whole numbers are rounded";
    EXPECT_NEAR(c.g, 0.13f, 1e-4f);
    EXPECT_NEAR(c.a, 0.74f, 1e-4f);
    EXPECT_NEAR(math::Angle(q, math::Identity()), 23.4f, 1e-2f);
    EXPECT_NEAR(v2.y, 1.04f, 1e-4f);
}

TEST_F(Tweens, RotationsTurnTheShortestWayUnlessToldOtherwise) {
    Transform* fast = Box();
    Transform* beyond = Box();
    tweens::Rotate(fast, {0, 350, 0}, 1.f).SetEase(Ease::Linear);
    tweens::Rotate(beyond, {0, 350, 0}, 1.f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    // Halfway along -10 degrees is -5, read back as 355. The other mode takes the angle literally
    // and stands at 350 / 2 = 175. Both end in the same orientation, so the midpoint is what tells
    // them apart.
    Step(25);
    EXPECT_NEAR(fast->eulerAngles().y, 355.f, 1e-2f) << "-10 degrees, not +350";
    EXPECT_NEAR(beyond->eulerAngles().y, 175.f, 1e-2f);
    Step(25);
    EXPECT_NEAR(fast->eulerAngles().y, 350.f, 1e-2f);
    EXPECT_NEAR(beyond->eulerAngles().y, 350.f, 1e-2f);
}

TEST_F(Tweens, BlendableTweensOnOneObjectAddUp) {
    Transform* box = Box({1, 0, 0});
    tweens::BlendableMoveBy(box, {2, 0, 0}, 1.f).SetEase(Ease::Linear);
    // Two absolute moves would overwrite each other's position, while these add their own share
    // each frame. After 0.5 s the first has added 1 to x and this one its whole 4 to z.
    tweens::BlendableMoveBy(box, {0, 0, 4}, 0.5f).SetEase(Ease::Linear);
    Step(25);
    ExpectNear(box->position(), {2, 0, 4});
    Step(25);
    ExpectNear(box->position(), {3, 0, 4});

    Transform* spinner = Box();
    // A turn above 180 degrees keeps its direction: halfway is 135, where the shortest way would
    // be at -45, read as 315.
    tweens::BlendableRotateBy(spinner, {0, 270, 0}, 1.f).SetEase(Ease::Linear);
    Step(25);
    EXPECT_NEAR(spinner->eulerAngles().y, 135.f, 1e-2f);
    Step(25);
    EXPECT_NEAR(spinner->eulerAngles().y, 270.f, 1e-2f);
}

TEST_F(Tweens, PathsRunAtAnEvenSpeedAndCanFaceAlongThePath) {
    Transform* box = Box();
    tweens::Path(box, {{10, 0, 0}, {10, 0, 10}}, 2.f).SetEase(Ease::Linear).SetLookAt(0);
    Step(25);  // a quarter of the 20 m
    ExpectNear(box->position(), {5, 0, 0}, 1e-3f);
    ExpectNear(box->forward(), {1, 0, 0}, 1e-3f);
    // Now 1.5 s of the 2 s: 15 of the 20 m, which is 5 m into the second leg. Speed is spread over
    // the whole length, not given per leg.
    Step(50);
    ExpectNear(box->position(), {10, 0, 5}, 1e-3f);
    ExpectNear(box->forward(), {0, 0, 1}, 1e-3f);
    Step(25);
    ExpectNear(box->position(), {10, 0, 10}, 1e-3f);

    // Cubic Bezier: groups of (point, control leaving the previous point, control arriving).
    Transform* bez = Box();
    // The list names the end point first, then the two controls. Both controls are 2 up, so the
    // middle of the curve is at 2 * 3/8 + 2 * 3/8 = 1.5.
    tweens::LocalPath(bez, {{4, 0, 0}, {0, 2, 0}, {4, 2, 0}}, 1.f, PathType::CubicBezier).SetEase(Ease::Linear);
    Step(25);
    EXPECT_NEAR(bez->localPosition().y, 1.5f, 0.05f);  // the curve bulges up mid-way
    Step(25);
    ExpectNear(bez->localPosition(), {4, 0, 0}, 1e-3f);
}

TEST_F(Tweens, PunchesAndShakesEndWhereTheyBegan) {
    Transform* p = Box({1, 2, 3});
    Transform* s = Box({1, 2, 3});
    float peak = 0;
    tweens::PunchScale(p, {1, 1, 1}, 1.f, 4, 0.5f).SetEase(Ease::Linear).OnUpdate([&] {
        peak = std::max(peak, p->localScale().x - 1);
    });
    float widest = 0;
    tweens::ShakePosition(s, 1.f, {0.5f, 0.5f, 0.5f}, 10).OnUpdate([&] {
        // An axis can stray by up to 0.5, so the farthest corner is sqrt(3) * 0.5, about 0.87,
        // from the start. The lower bound below proves that the shake moved the box at all.
        widest = std::max(widest, math::Distance(s->localPosition(), {1, 2, 3}));
    });
    Step(50);
    ExpectNear(p->localScale(), {1, 1, 1});
    ExpectNear(s->localPosition(), {1, 2, 3});
    EXPECT_NEAR(peak, 1.f, 0.02f);
    EXPECT_GT(widest, 0.05f);
    EXPECT_LE(widest, std::sqrt(3.f) * 0.5f + 1e-4f);
}

TEST_F(Tweens, ATweenWhoseTargetIsDestroyedDiesQuietly) {
    Transform* box = Box();
    Tween t = tweens::Move(box, {10, 0, 0}, 1.f).OnComplete(Note("complete")).OnKill(Note("kill"));
    Step(5);
    // The target dies between two frames, 0.1 s into the move. The tween ends without an error and
    // without running either callback, so cleanup must not rely on OnKill here.
    DestroyImmediate(box->gameObject());
    Step(60);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(Tweens, KillByTargetReachesAGameObjectsTweensAndCanComplete) {
    Transform* a = Box();
    Transform* b = Box();
    float v = 0;
    Tween move = tweens::Move(a, {1, 0, 0}, 1.f).OnComplete(Note("move complete"));
    Tween scale = tweens::Scale(a, 2.f, 1.f);
    Tween other = tweens::Move(b, {1, 0, 0}, 1.f);
    // A tween made from accessors does not know which object it belongs to. SetTarget ties it to
    // one, so that the kill by target below can find it.
    Tween own = tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f).SetTarget(a->gameObject());
    Step(5);
    EXPECT_TRUE(tweens::IsTweening(a));
    // Killing by game object also matches tweens aimed at its transform: move, scale and own make
    // 3. The true completes them first, which sets the end values and runs OnComplete.
    EXPECT_EQ(tweens::Kill(a->gameObject(), true), 3);
    EXPECT_FALSE(move.IsActive() || scale.IsActive() || own.IsActive());
    EXPECT_TRUE(other.IsActive());
    ExpectNear(a->position(), {1, 0, 0});
    EXPECT_EQ(v, 1.f);
    EXPECT_THAT(calls, ElementsAre("move complete"));
}

TEST_F(Tweens, PausePlayRewindRestartCompleteAndKill) {
    float v = 0;
    auto make = [&] { return tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f).SetEase(Ease::Linear); };
    Tween t = make();
    // Without this the tween would be killed on completing, and the handle could not be checked
    // for IsComplete afterwards.
    t.SetAutoKill(false).OnComplete(Note("complete"));
    Step(10);
    t.Pause();
    // Paused frames do not count, so v stays at the 0.2 reached in the first ten frames.
    Step(10);
    EXPECT_NEAR(v, 0.2f, 1e-4f);
    t.Play();
    Step(10);
    EXPECT_NEAR(v, 0.4f, 1e-4f);
    // Rewind writes the start value at once and leaves the tween paused. Restart, further down,
    // goes back and plays.
    t.Rewind();
    EXPECT_EQ(v, 0.f);
    EXPECT_FALSE(t.IsPlaying());
    t.Restart();
    Step(5);
    EXPECT_NEAR(v, 0.1f, 1e-4f);
    t.Complete();
    EXPECT_EQ(v, 1.f);
    EXPECT_TRUE(t.IsActive()) << "no auto-kill: it stays, complete";
    EXPECT_TRUE(t.IsComplete());
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    t.Play();  // a dead handle does nothing
    EXPECT_THAT(calls, ElementsAre("complete"));

    Tween k = make().OnComplete(Note("k complete"));
    // With true the tween completes before it dies, so its callback runs although no frame was
    // stepped.
    k.Kill(true);
    EXPECT_EQ(v, 1.f);
    EXPECT_THAT(calls, ElementsAre("complete", "k complete"));
}

TEST_F(Tweens, CallbackExceptionsAreLoggedAndTheTweenStillEnds) {
    float v = 0;
    Tween t = tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 0.1f).OnComplete([] {
        throw std::runtime_error("spring snapped");
    });
    // The tween needs five of these ten frames. The throw is caught and logged with the callback's
    // name, and does not stop the tween from being killed.
    Step(10);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Exception in OnComplete: spring snapped"));
}

TEST_F(Tweens, ATweenMadeInACallbackStartsOnTheNextFrame) {
    float a = 0, b = 0;
    // The length is exactly one frame, so the callback runs inside the first update. The tween it
    // makes must wait for the next frame, where 0.02 of its 0.04 s gives 0.5.
    tweens::To([&] { return a; }, [&](float x) { a = x; }, 1.f, 0.02f).OnComplete([&] {
        tweens::To([&] { return b; }, [&](float x) { b = x; }, 1.f, 0.04f).SetEase(Ease::Linear);
    });
    Step(1);
    EXPECT_EQ(a, 1.f);
    EXPECT_EQ(b, 0.f);
    Step(1);
    EXPECT_NEAR(b, 0.5f, 1e-4f);
}

TEST_F(Tweens, StartingAndFinishingTweensReusesThePool) {
    float v = 0;
    auto burst = [&] {
        // All 100 are alive together and the returned handles are dropped; the manager keeps them
        // running. They last two frames, so three steps end them all.
        for (int i = 0; i < 100; ++i) tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 0.04f);
        Step(3);
    };
    burst();
    // The first burst fills the pool. Later bursts of the same size must draw from it and give
    // back to it, so a growing count would mean that finished tweens are not reused.
    size_t pooled = TweenManager::Get().PooledCount();
    EXPECT_EQ(TweenManager::Get().ActiveCount(), 0u);
    for (int i = 0; i < 5; ++i) burst();
    EXPECT_EQ(TweenManager::Get().PooledCount(), pooled);
}

TEST_F(Tweens, TweensCanBeAwaitedByRoutinesAndTasks) {
    auto* host = MakeWith<Host>("Host");
    Transform* box = Box();
    Tween t = tweens::Move(box, {1, 0, 0}, 0.1f);
    // The captures live in the lambda object, not in the coroutine's own frame, so r must stay
    // alive until the routine has ended.
    auto r = [&]() -> Routine {
        co_await t.WaitForCompletion();
        calls.push_back("routine saw it end");
    };
    StartRoutine(host, r());
    Task<> done = t.AsyncWaitForCompletion();
    // The tween's 0.1 s is five frames, yet the task is still pending after them and done within
    // two more. Do not count on it finishing in the tween's last frame.
    Step(5);
    EXPECT_FALSE(done.IsCompleted());
    Step(2);
    EXPECT_TRUE(done.IsCompletedSuccessfully());
    EXPECT_THAT(calls, ElementsAre("routine saw it end"));

    EXPECT_TRUE(t.AsyncWaitForCompletion().IsCompletedSuccessfully()) << "a dead tween: at once";

    CancellationTokenSource cts;
    Task<> waiting = tweens::Move(box, {2, 0, 0}, 10.f).AsyncWaitForCompletion(cts.Token());
    Step(2);
    // Cancelling ends the wait at once, with no further frame needed, although the tween had most
    // of its 10 s still to go.
    cts.Cancel();
    EXPECT_TRUE(waiting.IsCanceled());
}
