/*
 * Runs endless and delayed routines on the shared runner and checks when they advance, stop and
 * die. Each test fetches the runner through I() after the fixture has built a new world, then
 * steps frames by hand. A counter raised once per frame shows whether a routine is still alive.
 */
#include <gmock/gmock.h>

#include "game/utils/RoutineRunner.h"
#include "tests/support/Harness.h"

using namespace engine;
using namespace testing_support;
using QuorviLab::Utility::RoutineRunner;

namespace {

class Runner : public EngineTest {};

Routine Forever(int* ticks) {
    for (;;) {
        ++*ticks;
        co_await NextFrame();
    }
}

}  // namespace

TEST_F(Runner, IsMadeOnceOnTheSharedContainerThatSurvivesSceneLoads) {
    RoutineRunner* r = RoutineRunner::I();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(RoutineRunner::I(), r);
    EXPECT_EQ(r->gameObject()->name(), "SSingletonContainer");
    EXPECT_EQ(r->gameObject()->scene()->name(), SceneManager::kDontDestroyOnLoadSceneName);
    int ticks = 0;
    r->Run(Forever(&ticks));
    ASSERT_TRUE(LoadScene(R"({"objects": []})", "Next"));
    Step(3);
    // Run itself takes the routine to its first wait, giving 1, and the three frames add 3.
    EXPECT_EQ(ticks, 4) << "routines on the runner live on across a scene load";
}

TEST_F(Runner, InvokeWaitsGameSecondsOrRealSeconds) {
    RoutineRunner* r = RoutineRunner::I();
    int game = 0, real = 0;
    r->Invoke([&] { ++game; }, 2, false);
    r->Invoke([&] { ++real; }, 2, true);
    Time::timeScale = 0;
    StepSeconds(2);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    // Ten more real seconds at scale 0 leave the game-time wait where it was; it needs the two
    // seconds that follow at scale 1.
    StepSeconds(10);
    EXPECT_EQ(game, 0);
    Time::timeScale = 1;
    StepSeconds(2);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(real, 1);
}

TEST_F(Runner, StopByReferenceClearsItAndStopByHandleStops) {
    RoutineRunner* r = RoutineRunner::I();
    int a = 0, b = 0;
    Routine ra = Forever(&a);
    r->Run(ra);
    RoutineHandle hb = r->Run(Forever(&b));
    Step(2);
    r->Stop(ra);
    EXPECT_TRUE(ra.IsNull());
    r->Stop(ra);  // now null: nothing
    r->Stop(hb);
    r->Stop(RoutineHandle());
    Step(3);
    // One tick inside Run and two from Step(2); the three frames after the stops add none.
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
}

TEST_F(Runner, OnceDestroyedItSaysSoAndIgnoresStops) {
    RoutineRunner* r = RoutineRunner::I();
    int ticks = 0;
    RoutineHandle h = r->Run(Forever(&ticks));
    r->applicationIsQuitting = true;  // as its OnDestroy leaves it
    // With the flag set, Stop leaves the routine alone, so the destruction below is what ends it.
    r->Stop(h);
    EXPECT_TRUE(h.IsRunning());
    Destroy(r);
    Step(1);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "RoutineRunner destroyed"));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_FALSE(RoutineRunner::Existing());
    EXPECT_NE(RoutineRunner::I(), nullptr) << "the next use makes a new one";
}
