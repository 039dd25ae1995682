// Per-frame cost of the routine and task scheduler: 10,000 routines parked on
// a long wait (checked every frame), and 10,000 routines or tasks resumed
// every frame. Each iteration is one whole engine frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/async/Routine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {

struct Owner : engine::Behaviour {};

// At 0.02 s a frame, 1e6 s takes 50 million frames, so the wait stays pending while frames are
// timed.
engine::Routine Sleep() { co_await engine::WaitForSeconds(1e6f); }

// Never returns by itself. The coroutine keeps the raw pointer, so the counter must outlive its
// last resume.
engine::Routine Spin(int* counter) {
    for (;;) {
        ++*counter;
        co_await engine::NextFrame();
    }
}

engine::Task<> SpinTask(int* counter) {
    for (;;) {
        ++*counter;
        co_await engine::NextFrame();
    }
}

struct Fixture {
    Fixture() {
        engine::Log::SetStderrEnabled(false);
        world = std::make_unique<engine::World>();
        // Create is handed no world, so the World is made first.
        owner = engine::GameObject::Create("Owner")->AddComponent<Owner>();
    }
    std::unique_ptr<engine::World> world;
    Owner* owner;
};

void BM_WaitingRoutines(benchmark::State& state) {
    Fixture f;
    int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) engine::StartRoutine(f.owner, Sleep());
    // This untimed frame keeps the one-off cost of the first frame after starting n routines out
    // of the measurement.
    f.world->Frame(0.02f);
    for (auto _ : state) f.world->Frame(0.02f);
    state.counters["routines"] = n;
}
BENCHMARK(BM_WaitingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RoutinesResumedEveryFrame(benchmark::State& state) {
    Fixture f;
    int n = static_cast<int>(state.range(0));
    int counter = 0;
    for (int i = 0; i < n; ++i) engine::StartRoutine(f.owner, Spin(&counter));
    f.world->Frame(0.02f);
    for (auto _ : state) f.world->Frame(0.02f);
    benchmark::DoNotOptimize(counter);
    state.counters["routines"] = n;
}
BENCHMARK(BM_RoutinesResumedEveryFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_TasksResumedEveryFrame(benchmark::State& state) {
    Fixture f;
    int n = static_cast<int>(state.range(0));
    int counter = 0;
    // Tasks are given no owner, so their handles are held here. Declared after f and counter, they
    // are destroyed before the world and the integer their coroutines point to.
    std::vector<engine::Task<>> tasks;
    for (int i = 0; i < n; ++i) tasks.push_back(SpinTask(&counter));
    f.world->Frame(0.02f);
    for (auto _ : state) f.world->Frame(0.02f);
    // Makes the final count observable, so the increments cannot be discarded as unused.
    benchmark::DoNotOptimize(counter);
    state.counters["tasks"] = n;
}
BENCHMARK(BM_TasksResumedEveryFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The baseline: the same fixture with no routines or tasks. Subtract its time from the others to
// get the scheduling cost, and divide by 10000 for the cost of one.
void BM_EmptyFrame(benchmark::State& state) {
    Fixture f;
    f.world->Frame(0.02f);
    for (auto _ : state) f.world->Frame(0.02f);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
