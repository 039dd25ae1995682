// A whole race, headless, one frame of 1/60 s per iteration (one fixed step
// each): the player's car and five bots built from the shipped car prefab,
// each pushed by 30 gripping dudes added through the car's own spawner, 300
// dudes on the road (a third roaming the navigation mesh), 10 limp dudes
// whose ragdoll twins tumble, and the player's chase camera following. The
// race runs: the bots drive with their brains (a decision every frame, each
// with its look-around query), trackers and teleporters, registered with the
// level's racer register; gates stand across the road, the finish far ahead
// (beyond the 10 s timed), and 100 coin icons fly to the HUD's counter at
// all times through the coin queue. `dudes` 960 doubles every count (cars,
// road dudes, limp dudes, coins).
//
// Counters: frame_ms (the whole frame), physics_ms (the fixed step: every
// FixedUpdate, the Bullet step, the reports), active_bodies (dynamic bodies
// awake after the frame), bodies, animated (figures animated), Bullet's
// broadphase pairs and contact manifolds, how far the player got, coins in
// flight, and heap allocations per frame (the coins' share of them is none
// once warm: icons, queue entries and tweens are reused).
//
// BM_RaceCode times the race's own per-frame work on the same race, called
// as the frame calls it: every brain's decision, every teleporter's check,
// the coin queue, and the coin icons' flight tweens.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/Allocations.h"
#include "bench/RaceFixture.h"

using namespace engine;
using namespace race_bench;

namespace {

void BM_FullRace(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    RegisterGameTypes();
    Quorvi::SDK::Systems::DataDistributor::ResetForTests();
    const int scale = static_cast<int>(state.range(0) / 480);
    auto race = std::make_unique<Race>();
    std::string why;
    if (!race->Build(scale, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    TimeFrames(*race, state);
    state.counters["coins_flying"] = race->CoinsInFlight();
    state.counters["active_bodies"] = Physics::ActiveBodyCount();
    state.counters["bodies"] = Physics::BodyCount();
    int animated = 0;
    for (Animator* a : FindObjectsOfType<Animator>()) animated += a->isActiveAndEnabled();
    state.counters["animated"] = animated;  // figures animated in the latest frame
    btDiscreteDynamicsWorld* dyn = PhysicsWorld::Get().Dynamics();
    state.counters["pairs"] = dyn->getPairCache()->getNumOverlappingPairs();  // broadphase pairs
    state.counters["manifolds"] = dyn->getDispatcher()->getNumManifolds();
    Vector3 player = race->cars[0]->transform()->position();
    state.counters["player_z"] = player.z;  // metres driven: the race really runs
    race.reset();
    Time::Reset();
}
// A fixed 10 s of racing, so both sizes (and every repetition) time the same
// stretch of road: the first 200 m or so, through the road dudes.
BENCHMARK(BM_FullRace)->ArgName("dudes")->Arg(480)->Arg(960)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_RaceCode(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    RegisterGameTypes();
    Quorvi::SDK::Systems::DataDistributor::ResetForTests();
    auto race = std::make_unique<Race>();
    std::string why;
    if (!race->Build(1, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (int i = 0; i < 120; ++i) race->Frame();  // under way: bots among the road dudes, coins flying
    const long long allocationsBefore = AllocationCount();
    int calls = 0;
    double parts[4] = {0, 0, 0, 0};
    for (auto _ : state) {
        race->RaceCode(parts);
        ++calls;
    }
    state.counters["allocs_per_call"] = calls ? double(AllocationCount() - allocationsBefore) / calls : 0;
    const char* names[4] = {"brains_ms", "teleporters_ms", "coin_queue_ms", "tweens_ms"};
    for (int i = 0; i < 4; ++i) state.counters[names[i]] = calls ? parts[i] * 1e3 / calls : 0;
    state.counters["brains"] = static_cast<double>(race->brains.size());
    state.counters["coins_flying"] = race->CoinsInFlight();
    race.reset();
    Time::Reset();
}
// The race code of one frame at 480 dudes: five brains, five teleporters,
// the coin queue and 100 flying icons.
BENCHMARK(BM_RaceCode)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
