// Cost of state dumps and of the scripted-run hooks.
//
// A dump of a 1,000-object scene should take at most 5 ms; a run without
// --script and --dump-state should pay nothing per frame for them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/Script.h"
#include "app/StateDump.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// A typical component: a few tuning values, a reference and runtime state.
struct Pusher : Behaviour {
    float speed = 4.5f;           // metres per second
    float strength = 12.25f;      // newtons
    int slots = 6;
    Vector3 offset{0.1f, 0.2f, -1.5f};
    Ref<Transform> target;
    float pushed = 0;             // runtime
    void Update() override { pushed += speed * 0.016f; }
    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("speed", &Pusher::speed)
            .Add("strength", &Pusher::strength)
            .Add("slots", &Pusher::slots)
            .Add("offset", &Pusher::offset)
            .Add("target", &Pusher::target);
    }
    void ExposeState(Json& out) const override { out["pushed"] = pushed; }
};

// 100 roots with 9 children each; every object carries a Pusher whose
// target is its root.
void BuildScene() {
    for (int r = 0; r < 100; ++r) {
        GameObject* root = GameObject::Create("Car" + std::to_string(r));
        root->transform()->SetLocalPosition({float(r) * 3.1f, 0.5f, float(r) * 0.7f});
        root->transform()->SetLocalEulerAngles({0, float(r) * 13.f, 0});
        root->AddComponent<Pusher>()->target = root->transform();
        for (int c = 0; c < 9; ++c) {
            GameObject* child = GameObject::Create("Dude" + std::to_string(c));
            child->transform()->SetParent(root->transform(), false);
            child->transform()->SetLocalPosition({float(c) * 0.33f, 0, -1.25f});
            child->AddComponent<Pusher>()->target = root->transform();
        }
    }
}

void BM_DumpDocument1000Objects(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    const bool pretty = state.range(0) != 0;
    World world;
    BuildScene();
    world.Frame(0.02f);
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = dump::Text(world, pretty);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    Log::SetStderrEnabled(true);
}
BENCHMARK(BM_DumpDocument1000Objects)->Arg(0)->Arg(1)->ArgName("pretty")->Unit(benchmark::kMillisecond);

// The whole write: document, text and file.
void BM_DumpToFile1000Objects(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    auto path = (std::filesystem::temp_directory_path() / "trundle-dump-bench.jsonl").string();
    World world;
    BuildScene();
    world.Frame(0.02f);
    std::string error;
    auto dumper = dump::Dumper::Open(path, 0.02, {}, error);
    for (auto _ : state) {
        world.Frame(0.02f);  // the frame is timed too; see BM_Frame for its own cost
        dumper->AfterFrame(world);
    }
    dumper.reset();
    std::filesystem::remove(path);
    Log::SetStderrEnabled(true);
}
BENCHMARK(BM_DumpToFile1000Objects)->Unit(benchmark::kMillisecond);

// A frame of the same scene: 0 = no script or dump (nothing is installed),
// 1 = a script whose actions have all run, 2 = a dumper between samples.
void BM_Frame1000Objects(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    World world;
    BuildScene();
    std::unique_ptr<script::Runner> runner;
    std::unique_ptr<dump::Dumper> dumper;
    if (state.range(0) == 1) runner = std::make_unique<script::Runner>(world, script::Parse("0 steer 1 0").actions);
    std::string error;
    if (state.range(0) == 2) dumper = dump::Dumper::Open("/dev/null", 1e9, {}, error);
    world.Frame(0.02f);
    for (auto _ : state) {
        world.Frame(0.02f);
        if (dumper) dumper->AfterFrame(world);
    }
    Log::SetStderrEnabled(true);
}
BENCHMARK(BM_Frame1000Objects)->Arg(0)->Arg(1)->Arg(2)->ArgName("hooks")->Unit(benchmark::kMicrosecond);

}  // namespace
