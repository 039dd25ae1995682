// Per-frame cost of 10,000 running tweens, and the heap allocations of
// starting and finishing tweens once the pool has grown. Each frame
// iteration is one whole engine frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "bench/Allocations.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"


namespace {

// Times the tween engine through whole world frames of 0.02 s. Each benchmark makes its own world
// first, so the objects and tweens it then creates have one to live in, and does its setup before
// the timed loop starts. Three of them loop their tweens endlessly to keep the load constant from
// frame to frame, while the last lets its tweens finish and counts heap allocations instead.
struct Fixture {
    Fixture() {
        engine::Log::SetStderrEnabled(false);
        world = std::make_unique<engine::World>();
    }
    std::unique_ptr<engine::World> world;
};

void BM_FloatTweens(benchmark::State& state) {
    Fixture f;
    int n = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        // The lambdas keep a raw pointer into `values`, which is sized up front and must not grow
        // while the tweens run.
        engine::tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.f, 1.f)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetEase(engine::Ease::InOutSine);
    }
    // One frame outside the timed loop keeps first-frame work out of the result.
    f.world->Frame(0.02f);
    for (auto _ : state) f.world->Frame(0.02f);
    state.counters["tweens"] = n;
}
BENCHMARK(BM_FloatTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_MoveTweens(benchmark::State& state) {
    Fixture f;
    int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* t = engine::GameObject::Create("Box")->transform();
        engine::tweens::Move(t, {1, 2, 3}, 1.f).SetLoops(-1, engine::LoopType::Yoyo);
    }
    f.world->Frame(0.02f);
    for (auto _ : state) f.world->Frame(0.02f);
    state.counters["tweens"] = n;
}
BENCHMARK(BM_MoveTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SequenceOfTwoMoves(benchmark::State& state) {
    Fixture f;
    int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* t = engine::GameObject::Create("Hand")->transform();
        engine::Sequence s = engine::Sequence::Create();
        // Up for 0.5 s and back down for 0.5 s: a cycle is 50 frames and ends where it began, so a
        // restart makes no jump.
        s.Append(engine::tweens::LocalMove(t, {0, 1, 0}, 0.5f)).Append(engine::tweens::LocalMove(t, {0, 0, 0}, 0.5f));
        s.SetLoops(-1);
    }
    f.world->Frame(0.02f);
    for (auto _ : state) f.world->Frame(0.02f);
    state.counters["sequences"] = n;
}
BENCHMARK(BM_SequenceOfTwoMoves)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Start 1,000 short tweens with a callback and let them finish, again and
// again: after the first round, allocations per tween should be 0.
void BM_StartAndFinishAllocations(benchmark::State& state) {
    Fixture f;
    auto* box = engine::GameObject::Create("Box")->transform();
    float v = 0;
    int completed = 0;
    auto round = [&] {
        for (int i = 0; i < 1000; ++i) {
            engine::tweens::To([&v] { return v; }, [&v](float x) { v = x; }, 1.f, 0.02f)
                .OnComplete([&completed] { ++completed; });
            engine::tweens::Move(box, {1, 0, 0}, 0.02f);
        }
        // Each tween lasts exactly one frame's 0.02 s; the second frame leaves room for completion
        // before the next round starts.
        f.world->Frame(0.02f);
        f.world->Frame(0.02f);
    };
    // This round grows the pool before the allocation count is read.
    round();
    long long before = AllocationCount();
    long long rounds = 0;
    for (auto _ : state) {
        round();
        ++rounds;
    }
    // A round starts 1,000 float tweens and 1,000 moves, so 10 rounds divide by 20,000.
    state.counters["allocs_per_tween"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(rounds * 2000);
    benchmark::DoNotOptimize(completed);
}
BENCHMARK(BM_StartAndFinishAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace
