/*
 * Runs coroutines on a behaviour and checks the frame and the point in the frame at which they
 * resume, and what ends them. Routines write lines such as "step@2" into a shared journal, and the
 * tests compare it with the expected order. StartRoutine runs the body at once up to its first
 * wait, and Step then drives the rest in frames of 0.02 s. The ways to end a routine covered here
 * are stopping it, destroying or deactivating its owner, an exception and a cancelled token.
 */
#include <gmock/gmock.h>

#include "engine/async/Routine.h"
#include "tests/support/Harness.h"

using namespace engine;
using namespace testing_support;
using ::testing::ElementsAre;

namespace {

// Shared by the whole file and cleared in SetUp, so no test sees lines from the one before.
std::vector<std::string> lines;
void Note(const std::string& s) { lines.push_back(s); }
// Frame 0 is the time before the first Step, so a routine started there writes "@0".
std::string F(const char* what) { return std::string(what) + "@" + std::to_string(Time::frameCount); }

// Journals its own steps, so routine lines can be placed within a frame.
struct Host : Behaviour {
    // Off by default, so that in most tests the journal holds nothing but the routines' own lines.
    bool journal = false;
    void FixedUpdate() override {
        if (journal) Note(F("FixedUpdate"));
    }
    void Update() override {
        if (journal) Note(F("Update"));
    }
    void LateUpdate() override {
        if (journal) Note(F("LateUpdate"));
    }
};

class Routines : public EngineTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the host is created in the world it prepares.
        EngineTest::SetUp();
        lines.clear();
        host = MakeWith<Host>("Host");
    }
    Host* host = nullptr;
};

// The wait is taken by value, so it lives in the coroutine frame until it is awaited. The name is
// kept as a bare pointer and must outlive the routine; string literals do.
Routine Waiting(Wait w, const char* name) {
    Note(F("begin"));
    co_await std::move(w);
    Note(F(name));
}

// Writes n "step" lines and then "done", n frames after the start. Steps(2) started in frame 1
// gives step@1, step@2, done@3.
Routine Steps(int n) {
    for (int i = 0; i < n; ++i) {
        Note(F("step"));
        co_await NextFrame();
    }
    Note(F("done"));
}

}  // namespace

TEST_F(Routines, RunAtOnceUntilTheFirstAwaitThenOncePerFrame) {
    Step(1);  // frame 1
    StartRoutine(host, Steps(2));
    EXPECT_THAT(lines, ElementsAre("step@1"));
    Step(3);
    EXPECT_THAT(lines, ElementsAre("step@1", "step@2", "done@3"));
}

TEST_F(Routines, EachWaitResumesAtItsPointOfTheFrame) {
    host->journal = true;
    // Gets the host past its first frame, since a behaviour receives no FixedUpdate in the frame
    // in which it starts.
    Step(1);
    lines.clear();
    // Started between frames 1 and 2, as if from frame 1's last step.
    StartRoutine(host, Waiting(NextFrame(), "next"));
    StartRoutine(host, Waiting(WaitForFixedUpdate(), "fixed"));
    // The waits are started in the order next, fixed, end but resume as fixed, next, end: the kind
    // of wait decides, not the order of starting.
    StartRoutine(host, Waiting(WaitForEndOfFrame(), "end"));
    Step(1);
    EXPECT_THAT(lines, ElementsAre("begin@1", "begin@1", "begin@1", "FixedUpdate@2", "fixed@2", "Update@2", "next@2",
                                   "LateUpdate@2", "end@2"));
}

TEST_F(Routines, SecondsAreScaledAndStopWhileTimeScaleIsZeroRealtimeSecondsAreNot) {
    StartRoutine(host, Waiting(WaitForSeconds(0.1f), "scaled"));
    StartRoutine(host, Waiting(WaitForSecondsRealtime(0.1f), "real"));
    // Drops the two "begin" lines, so the journal is empty until a wait finishes.
    lines.clear();
    Time::timeScale = 0;
    Step(4);
    EXPECT_TRUE(lines.empty());
    Step(1);  // 0.1 real seconds
    EXPECT_THAT(lines, ElementsAre("real@5"));
    // These frames run from 6 to 55 with no scaled time passing. The scaled wait then needs its
    // full five steps, 56 to 60.
    Step(50);
    EXPECT_THAT(lines, ElementsAre("real@5"));
    Time::timeScale = 1;
    Step(4);
    EXPECT_THAT(lines, ElementsAre("real@5"));
    Step(1);  // 0.1 scaled seconds
    EXPECT_THAT(lines, ElementsAre("real@5", "scaled@60"));
}

TEST_F(Routines, OneSecondAtFiftyFramesASecondTakesFiftyFrames) {
    StartRoutine(host, Waiting(WaitForSeconds(1.f), "second"));
    // 49 steps make 0.98 s, so only "begin" is there. The exact frame matters: rounding in the
    // summed time must not push the end to frame 51.
    Step(49);
    EXPECT_EQ(lines.size(), 1u);
    Step(1);
    EXPECT_EQ(lines.back(), "second@50");
}

TEST_F(Routines, FixedUpdateWaitsDoNotResumeWhileTimeScaleIsZero) {
    Time::timeScale = 0;
    StartRoutine(host, Waiting(WaitForFixedUpdate(), "fixed"));
    Step(5);
    EXPECT_THAT(lines, ElementsAre("begin@0"));
    Time::timeScale = 1;
    Step(1);
    EXPECT_THAT(lines, ElementsAre("begin@0", "fixed@6"));
}

TEST_F(Routines, WaitUntilAndWaitWhileCheckOncePerFrame) {
    int counter = 0;
    // The lambda is kept in a named variable because the coroutine reaches its captures through
    // the closure, which must live as long as the routine does.
    auto r = [&]() -> Routine {
        co_await WaitUntil([&] { return counter >= 3; });
        Note(F("until"));
        co_await WaitWhile([&] { return counter < 5; });
        Note(F("while"));
        co_await WaitUntil([] { return true; });  // already true: goes on at once
        Note(F("at once"));
    };
    host->journal = false;
    struct Bump : Behaviour {
        int* c = nullptr;
        // Raises the counter once a frame, so it equals the frame number. The conditions are
        // checked after Update, which is why a count of 3 is already seen in frame 3.
        void Update() override { ++*c; }
    };
    MakeWith<Bump>("Bump")->c = &counter;
    StartRoutine(host, r());
    Step(3);
    EXPECT_THAT(lines, ElementsAre("until@3"));
    Step(2);
    EXPECT_THAT(lines, ElementsAre("until@3", "while@5", "at once@5"));
}

TEST_F(Routines, ANestedRoutineIsAwaitedAndStoppedWithItsParent) {
    auto child = [](int n) -> Routine {
        for (int i = 0; i < n; ++i) {
            Note(F("child"));
            co_await NextFrame();
        }
    };
    auto parent = [&]() -> Routine {
        co_await child(2);
        Note(F("parent after child"));
        co_await child(10);
        Note(F("never"));
    };
    RoutineHandle h = StartRoutine(host, parent());
    // The first child ends in frame 2, and the parent resumes and starts the second child within
    // that same frame, hence two lines marked @2.
    Step(2);
    EXPECT_THAT(lines, ElementsAre("child@0", "child@1", "parent after child@2", "child@2"));
    StopRoutine(host, h);
    Step(3);
    EXPECT_EQ(lines.size(), 4u) << "the inner routine stops with the outer one";
    // No fiber may remain for the inner routine either, or it would go on without its parent.
    EXPECT_EQ(Scheduler::Get().FiberCount(), 0u);
}

TEST_F(Routines, AwaitingAHandleWaitsUntilThatRoutineEndsOrIsStopped) {
    RoutineHandle slow = StartRoutine(host, Waiting(WaitForSeconds(100), "slow"));
    auto waiter = [&]() -> Routine {
        co_await slow;
        Note(F("slow is over"));
    };
    StartRoutine(host, waiter());
    Step(3);
    EXPECT_THAT(lines, ElementsAre("begin@0"));
    // The waiter resumes inside this call, with no Step in between, so its line still carries
    // frame 3. The stopped routine never writes "slow".
    StopRoutine(host, slow);
    EXPECT_THAT(lines, ElementsAre("begin@0", "slow is over@3"));
}

TEST_F(Routines, StopOneStopAllAndStopByRoutineObject) {
    Routine a = Steps(100);
    // The routine object stays usable after the start and can stop the routine later. Stopping
    // through it sets it to null, which makes a second stop harmless.
    RoutineHandle ha = StartRoutine(host, a);
    RoutineHandle hb = StartRoutine(host, Steps(100));
    auto* other = MakeWith<Host>("Other");
    RoutineHandle hc = StartRoutine(other, Steps(100));
    EXPECT_TRUE(ha.IsRunning() && hb.IsRunning() && hc.IsRunning());

    StopRoutine(other, ha);  // not the owner: nothing happens
    EXPECT_TRUE(ha.IsRunning());
    StopRoutine(host, a);
    EXPECT_FALSE(ha.IsRunning());
    EXPECT_TRUE(a.IsNull());
    StopRoutine(host, a);  // a null reference: nothing

    // Reaches the routines of this one owner; the one on the other host keeps running.
    StopAllRoutines(host);
    EXPECT_FALSE(hb.IsRunning());
    EXPECT_TRUE(hc.IsRunning());
}

TEST_F(Routines, DestroyingTheOwnerStopsItsRoutinesBeforeAnotherLineRuns) {
    auto r = [&]() -> Routine {
        for (;;) {
            Note(F("tick"));
            co_await NextFrame();
        }
    };
    RoutineHandle h = StartRoutine(host, r());
    Step(2);
    // Called in frame 2, so frame 3 still gets its tick and frames 4 and 5 get none.
    Destroy(host->gameObject());  // takes effect at the end of the next frame
    Step(3);
    EXPECT_THAT(lines, ElementsAre("tick@0", "tick@1", "tick@2", "tick@3"));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(Routines, DestroyingADisabledOwnerStillStopsItsRoutines) {
    RoutineHandle h = StartRoutine(host, Steps(100));
    host->SetEnabled(false);
    Step(2);
    EXPECT_TRUE(h.IsRunning()) << "disabling the behaviour alone leaves its routines running";
    Destroy(host->gameObject());
    Step(1);
    // Counted after the step that completes the destruction, so any later line would come from a
    // routine that outlived its owner.
    size_t n = lines.size();
    Step(3);
    EXPECT_EQ(lines.size(), n);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(Routines, DeactivatingTheObjectStopsRoutinesAndReactivatingDoesNotRestartThem) {
    auto* child = Make("Child", host->gameObject());
    auto* childHost = child->AddComponent<Host>();
    RoutineHandle mine = StartRoutine(host, Steps(100));
    RoutineHandle childs = StartRoutine(childHost, Steps(100));
    // The routines end inside this call, before any frame runs.
    host->gameObject()->SetActive(false);
    EXPECT_FALSE(mine.IsRunning());
    EXPECT_FALSE(childs.IsRunning()) << "a child object goes inactive with its parent";
    host->gameObject()->SetActive(true);
    Step(2);
    EXPECT_FALSE(mine.IsRunning());
}

TEST_F(Routines, StartingOnAnInactiveObjectLogsAnErrorAndStartsNothing) {
    host->gameObject()->SetActive(false);
    RoutineHandle h = StartRoutine(host, Steps(3));
    EXPECT_FALSE(h.IsRunning());
    // Not even the stretch before the first wait runs, or "step@0" would be here.
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Routine couldn't be started because the game object \"Host\" is inactive!"));
}

TEST_F(Routines, AnExceptionIsLoggedWithItsTextAndEndsOnlyThatRoutine) {
    auto bad = []() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("wheel came off");
    };
    StartRoutine(host, bad());
    StartRoutine(host, Steps(3));
    // The bad routine throws in frame 1, while its neighbour on the same host goes on to finish in
    // frame 3.
    Step(4);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    std::string line = log.Lines(LogLevel::Error)[0];
    EXPECT_THAT(line, ::testing::StartsWith("Exception in routine of \"Host\""));
    EXPECT_THAT(line, ::testing::EndsWith(": wheel came off"));
    EXPECT_EQ(lines.back(), "done@3");
}

TEST_F(Routines, ARoutineThatStopsItsOwnerEndsAtItsNextAwait) {
    auto r = [&]() -> Routine {
        Note("before");
        // A coroutine frame may be destroyed only while it is suspended, so a routine that stops
        // itself runs on to its next co_await and ends there.
        StopAllRoutines(host);
        Note("same stretch still runs");
        co_await NextFrame();
        Note("never");
    };
    RoutineHandle h = StartRoutine(host, r());
    Step(2);
    EXPECT_THAT(lines, ElementsAre("before", "same stretch still runs"));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(Routines, ATokenEndsAWaitingRoutineWhenCancelled) {
    CancellationTokenSource cts;
    StartRoutine(host, Waiting(WaitForSeconds(10, cts.Token()), "never"));
    Step(2);
    cts.Cancel();
    // The routine is gone as soon as Cancel returns. The 600 steps afterwards make 12 s, past the
    // 10 s wait, to show that nothing fires late.
    EXPECT_EQ(Scheduler::Get().FiberCount(), 0u);
    Step(600);
    EXPECT_THAT(lines, ElementsAre("begin@0"));
}

TEST_F(Routines, ARoutineCanAwaitATaskAndStopsIfTheTaskIsCancelled) {
    CancellationTokenSource cts;
    auto work = [](float s, CancellationToken t) -> Task<int> {
        co_await Delay(s, false, t);
        co_return 7;
    };
    auto r = [&](float s) -> Routine {
        int v = co_await work(s, cts.Token());
        Note("got " + std::to_string(v));
    };
    StartRoutine(host, r(0.05f));
    StartRoutine(host, r(1.f));
    // Three steps make 0.06 s, enough for the 0.05 s task but not the 1 s one. Cancelling then
    // ends the second routine at its await, with no value delivered.
    Step(3);
    EXPECT_THAT(lines, ElementsAre("got 7"));
    cts.Cancel();
    Step(60);
    EXPECT_THAT(lines, ElementsAre("got 7"));
    EXPECT_EQ(Scheduler::Get().FiberCount(), 0u);
}
