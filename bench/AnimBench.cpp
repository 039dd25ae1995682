// The dudes demo: 300 figures roaming the navigation mesh with run
// animators, and 40 riders gripping a moving sled. Reports the per-frame
// cost of the animation alone, of whole frames with and without the riders'
// ragdoll twins switched on (hands held by joints, mapping weight 1), and
// with every animator disabled. "physics_ms" is the fixed step: every
// FixedUpdate (the twins' pull towards the animation), the Bullet step and
// the reports.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/Ragdoll.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/Components.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

struct Demo {
    World world;
    std::vector<Animator*> roaming, riders;
    std::vector<Ragdoll*> twins;
    double physicsSeconds = 0;
    Clock::time_point stepStart;
    int steps = 0;

    bool Load() {
        if (!SceneManager::LoadScene("DudesDemo")) return false;
        world.Frame(0.02f);
        for (Animator* a : FindObjectsOfType<Animator>())
            (a->name().rfind("Rider", 0) == 0 ? riders : roaming).push_back(a);
        world.AddSystem(Stage::FixedStep, [this] { stepStart = Clock::now(); });
        world.AddSystem(Stage::AfterFixedStep, [this] {
            physicsSeconds += std::chrono::duration<double>(Clock::now() - stepStart).count();
            ++steps;
        });
        for (int i = 0; i < 30; ++i) world.Frame(0.02f);  // everyone is running
        return roaming.size() == 300 && riders.size() == 40;
    }

    // The riders' twins switch on, hands held to the sled by joints.
    void GripWithRagdolls() {
        GameObject* sled = GameObject::Find("Sled");
        auto* body = sled->AddComponent<RigidBody>();
        body->SetKinematic(true);
        for (Animator* a : riders) {
            auto* r = a->GetComponent<Ragdoll>();
            r->Activate();
            r->SetMappingWeight(1);
            twins.push_back(r);
            for (const char* hand : {"LeftHand", "RightHand"}) {
                auto* j = r->Body(hand)->gameObject()->AddComponent<ConfigurableJoint>();
                j->xMotion = j->yMotion = j->zMotion = ConfigurableJointMotion::Locked;
                j->SetConnectedBody(body);
            }
        }
        for (int i = 0; i < 30; ++i) world.Frame(0.02f);
    }

    void ResetCounters() {
        physicsSeconds = 0;
        steps = 0;
    }
};

std::unique_ptr<Demo> MakeDemo(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    RegisterGameTypes();
    auto d = std::make_unique<Demo>();
    if (!d->Load()) {
        state.SkipWithError("the DudesDemo scene does not load as 300 roaming dudes and 40 riders");
        return nullptr;
    }
    return d;
}

// One frame of animation for the 300 roaming figures, nothing else.
void BM_Animate300Roaming(benchmark::State& state) {
    auto d = MakeDemo(state);
    if (!d) return;
    for (auto _ : state)
        for (Animator* a : d->roaming) a->Evaluate(0.02f);
    state.counters["figures"] = static_cast<double>(d->roaming.size());
    state.counters["us_per_figure"] = benchmark::Counter(static_cast<double>(d->roaming.size()),
                                                         benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_Animate300Roaming)->Unit(benchmark::kMillisecond);

// One frame of animation with two-hand IK for the 40 riders.
void BM_Animate40GrippingWithIK(benchmark::State& state) {
    auto d = MakeDemo(state);
    if (!d) return;
    for (auto _ : state)
        for (Animator* a : d->riders) a->Evaluate(0.02f);
    state.counters["figures"] = static_cast<double>(d->riders.size());
}
BENCHMARK(BM_Animate40GrippingWithIK)->Unit(benchmark::kMillisecond);

// Whole headless frames (one fixed step each). Arguments: ragdoll twins on
// for the riders (0/1), animators enabled (0/1).
void BM_DudesFrame(benchmark::State& state) {
    auto d = MakeDemo(state);
    if (!d) return;
    const bool ragdolls = state.range(0) != 0, animators = state.range(1) != 0;
    if (ragdolls) d->GripWithRagdolls();
    if (!animators) {
        for (Animator* a : d->roaming) a->SetEnabled(false);
        for (Animator* a : d->riders) a->SetEnabled(false);
    }
    d->world.Frame(0.02f);
    d->ResetCounters();
    for (auto _ : state) d->world.Frame(0.02f);
    state.counters["physics_ms"] = d->steps ? d->physicsSeconds * 1e3 / d->steps : 0;
    state.counters["bodies"] = Physics::BodyCount();
    state.counters["active_bodies"] = Physics::ActiveBodyCount();
}
BENCHMARK(BM_DudesFrame)
    ->ArgNames({"ragdolls", "animators"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
