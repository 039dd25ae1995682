/*
 * Checks tasks: coroutines that start at once, may return a value and end as completed, faulted or
 * cancelled. Small tasks are awaited by others while Step advances frames of 0.02 s, and the tests
 * read the status, the shared journal and the error log. Values and faults travel from a task to
 * its awaiter, and a cancellation ends the awaiter as well. A fault that nobody receives goes to
 * the log, while a cancellation does not.
 */
#include <gmock/gmock.h>

#include "engine/async/Task.h"
#include "tests/support/Harness.h"

using namespace engine;
using namespace testing_support;
using ::testing::ElementsAre;

namespace {

std::vector<std::string> lines;
void Note(const std::string& s) { lines.push_back(s); }
std::string F(const char* what) { return std::string(what) + "@" + std::to_string(Time::frameCount); }

class Tasks : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        lines.clear();
    }
};

// The token is a by-value parameter, so the coroutine frame keeps its own copy for the whole
// delay.
Task<> Delayed(float s, bool realtime, CancellationToken token, const char* name) {
    co_await Delay(s, realtime, token);
    Note(F(name));
}

Task<int> Twice(int v) {
    co_await NextFrame();
    co_return v * 2;
}

// Takes two frames, one for each Twice, because the second starts when the first has delivered.
// The result is 2 + 20 = 22.
Task<int> Sum() {
    int a = co_await Twice(1);
    int b = co_await Twice(10);
    co_return a + b;
}

Task<> Throws(const char* text) {
    // Waiting a frame first makes the fault appear during a Step rather than inside the call that
    // creates the task.
    co_await NextFrame();
    throw std::runtime_error(text);
}

}  // namespace

TEST_F(Tasks, RunAtOnceAndDeliverValuesThroughAwaits) {
    Task<int> t = Sum();
    EXPECT_EQ(t.Status(), TaskStatus::Pending);
    Step(1);
    EXPECT_FALSE(t.IsCompleted());
    Step(1);
    ASSERT_TRUE(t.IsCompletedSuccessfully());
    EXPECT_EQ(t.Result(), 22);
}

TEST_F(Tasks, UnscaledDelaysAdvanceWhileTimeScaleIsZeroScaledOnesDoNot) {
    Time::timeScale = 0;
    Task<> scaled = Delayed(0.1f, false, {}, "scaled");
    Task<> real = Delayed(0.1f, true, {}, "real");
    Step(10);
    EXPECT_THAT(lines, ElementsAre("real@5"));
    EXPECT_FALSE(scaled.IsCompleted());
    // At double speed a step adds 0.04 scaled seconds: 0.08 after two steps, 0.12 after the third,
    // so the delay ends in frame 13.
    Time::timeScale = 2;
    Step(3);  // 0.12 scaled seconds
    EXPECT_THAT(lines, ElementsAre("real@5", "scaled@13"));
}

TEST_F(Tasks, CancellingMidDelayEndsTheTaskAndEverythingAwaitingIt) {
    CancellationTokenSource cts;
    bool innerCleanedUp = false;
    auto inner = [&](CancellationToken t) -> Task<> {
        // Its destructor runs when the coroutine frame is destroyed, which shows that a cancelled
        // task still cleans up its locals.
        struct Guard {
            bool* flag;
            ~Guard() { *flag = true; }
        } guard{&innerCleanedUp};
        co_await Delay(1.f, false, t);
        Note("inner after delay");
    };
    auto outer = [&]() -> Task<> {
        co_await inner(cts.Token());
        Note("outer after inner");
    };
    Task<> t = outer();
    StepSeconds(0.5f);
    // Halfway through the 1 s delay. The checks that follow come before any Step, so both tasks
    // must already have ended inside this call.
    cts.Cancel();
    EXPECT_TRUE(innerCleanedUp) << "the frame is destroyed at once, with its locals";
    EXPECT_TRUE(t.IsCanceled());
    StepSeconds(2.f);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "a cancellation is not an error";
}

TEST_F(Tasks, ATokenAlreadyCancelledEndsTheTaskAtItsFirstAwait) {
    Task<> t = Delayed(0.1f, false, CancellationToken::Canceled(), "never");
    // No Step is needed: the body runs up to its first await within the call and ends there.
    EXPECT_TRUE(t.IsCanceled());
    Step(10);
    EXPECT_TRUE(lines.empty());
}

TEST_F(Tasks, ADestroyTokenStopsATaskWhenItsObjectIsDestroyed) {
    auto* owner = Make("Owner");
    auto loop = [](CancellationToken t) -> Task<> {
        for (;;) {
            Note(F("tick"));
            co_await NextFrame(t);
        }
    };
    Task<> t = loop(GetCancellationTokenOnDestroy(owner));
    Step(2);
    // Takes effect at once, unlike Destroy, so the token is cancelled before frame 3 and tick@2 is
    // the last.
    DestroyImmediate(owner);
    Step(3);
    EXPECT_THAT(lines, ElementsAre("tick@0", "tick@1", "tick@2"));
    EXPECT_TRUE(t.IsCanceled());
    // For a null reference the token comes already cancelled, so a task given it ends at its first
    // await on that token instead of running without an owner.
    EXPECT_TRUE(GetCancellationTokenOnDestroy(Ref<GameObject>()).IsCancellationRequested());
}

TEST_F(Tasks, ALinkedTokenIsCancelledByAnyParentAndNotTheOtherWay) {
    CancellationTokenSource a, b;
    auto linked = CancellationTokenSource::CreateLinkedTokenSource({a.Token(), b.Token()});
    EXPECT_FALSE(linked.IsCancellationRequested());
    b.Cancel();
    EXPECT_TRUE(linked.IsCancellationRequested());
    EXPECT_FALSE(a.IsCancellationRequested());

    CancellationTokenSource c;
    auto linked2 = CancellationTokenSource::CreateLinkedTokenSource({c.Token()});
    // Cancellation runs from parent to linked source, and the parent stays usable for its other
    // listeners.
    linked2.Cancel();
    EXPECT_FALSE(c.IsCancellationRequested());
}

TEST_F(Tasks, WhenAllWaitsForEveryTaskAndWhenAnyForTheFirst) {
    Task<> all = WhenAll(AsTask(WaitForSeconds(0.1f)), AsTask(WaitForSeconds(0.04f)));
    Task<int> any = WhenAny(std::vector<Task<>>{AsTask(WaitForSeconds(0.1f)), AsTask(WaitForSeconds(0.04f))});
    Step(2);
    EXPECT_FALSE(all.IsCompleted());
    ASSERT_TRUE(any.IsCompletedSuccessfully());
    // The result is the index of the winner in the vector. The 0.04 s wait at index 1 ends after
    // two steps, the 0.1 s wait after five.
    EXPECT_EQ(any.Result(), 1);
    Step(3);
    EXPECT_TRUE(all.IsCompletedSuccessfully());
}

TEST_F(Tasks, AFaultIsDeliveredToTheAwaiterAndLoggedOnlyWhereNobodyCatchesIt) {
    auto catcher = []() -> Task<> {
        try {
            co_await Throws("caught one");
        } catch (const std::exception& e) {
            Note(e.what());
        }
    };
    // Forget gives up the task without awaiting it. The catcher handles its fault inside, so the
    // second task's fault is the one that reaches the log.
    catcher().Forget();
    Throws("forgotten one").Forget();
    Step(2);
    EXPECT_THAT(lines, ElementsAre("caught one"));
    EXPECT_THAT(log.Lines(LogLevel::Error), ElementsAre("Exception in task: forgotten one"));
}

TEST_F(Tasks, AFaultNobodyAwaitedIsLoggedWhenTheTaskIsDropped) {
    {
        // The inner scope ends the task's life before the last check. While the task exists
        // somebody could still await it, so its fault is not logged yet.
        Task<> t = Throws("unobserved");
        Step(1);
        EXPECT_TRUE(t.IsFaulted());
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
    EXPECT_THAT(log.Lines(LogLevel::Error), ElementsAre("Exception in task: unobserved"));
}

TEST_F(Tasks, OperationCanceledEscapingTheBodyCancelsRatherThanFaults) {
    CancellationTokenSource cts;
    auto body = [&]() -> Task<> {  // named: a coroutine lambda must outlive its frame
        // This wait has no token, so it is the throw further down that ends the task. The first
        // ThrowIfCancellationRequested passes because nothing has been cancelled yet.
        co_await NextFrame();
        cts.Token().ThrowIfCancellationRequested();
        Note("not cancelled yet");
        cts.Cancel();
        cts.Token().ThrowIfCancellationRequested();
        Note("never");
    };
    Task<> t = body();
    Step(2);
    EXPECT_TRUE(t.IsCanceled());
    EXPECT_THAT(lines, ElementsAre("not cancelled yet"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(Tasks, ACompletionSourceResumesItsAwaiterAtOnce) {
    TaskCompletionSource<std::string> tcs;
    auto body = [&]() -> Task<> {  // named: a coroutine lambda must outlive its frame
        std::string s = co_await tcs.Task();
        Note(s);
    };
    Task<> t = body();
    Step(3);
    EXPECT_TRUE(lines.empty());
    // The awaiter runs inside this call, so its line is there with no Step in between.
    EXPECT_TRUE(tcs.SetResult("hello"));
    EXPECT_THAT(lines, ElementsAre("hello"));
    EXPECT_FALSE(tcs.SetCanceled()) << "the first outcome wins";
    EXPECT_TRUE(t.IsCompletedSuccessfully());
}

TEST_F(Tasks, TasksStillWaitingWhenTheWorldEndsAreCancelledAndFreed) {
    bool cleaned = false;
    auto body = [&]() -> Task<> {  // named: a coroutine lambda must outlive its frame
        struct Guard {
            bool* flag;
            ~Guard() { *flag = true; }
        } guard{&cleaned};
        co_await WaitForSeconds(1000);
    };
    Task<> t = body();
    Step(1);
    // Called by hand to end the world while the task still waits. SetUp then builds a new one,
    // because gtest calls TearDown again after the body.
    TearDown();
    EXPECT_TRUE(cleaned);
    EXPECT_TRUE(t.IsCanceled());
    SetUp();  // the fixture tears down again
}
