// Frame cost of the object model: behaviours' Update walks and prefab work.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Assets.h"
#include "engine/reflect/SceneLoader.h"

using namespace engine;

namespace {

// Overrides Update, so it is the half of the scene that does per-frame work. The time step is a
// constant 0.016, not the frame's own: at speed 90 each call adds 1.44 degrees, whatever value
// Frame is given.
struct Spin : Behaviour {
    float angle = 0;  // degrees
    float speed = 90; // degrees per second
    void Update() override { angle += speed * 0.016f; }
    // Only speed is registered, as angle is runtime state. BigPrefab's root gives no fields, so
    // its speed is not set from the JSON.
    static void Reflect(Fields& f) { f.Add("speed", &Spin::speed); }
};

// Has no hooks, so it serves as the idle half of the Update scene. In the prefab runs it supplies
// the object reference that has to be resolved.
struct Linker : Behaviour {
    Ref<Transform> target;
    float weight = 1;
    static void Reflect(Fields& f) { f.Add("target", &Linker::target).Add("weight", &Linker::weight); }
};

// A frame with 10,000 enabled behaviours that override Update (and nothing
// else), plus 10,000 idle ones that override no hook.
void BM_Update10kBehaviours(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    World world;
    for (int i = 0; i < 10000; ++i) {
        GameObject::Create("spin")->AddComponent<Spin>();
        GameObject::Create("idle")->AddComponent<Linker>();
    }
    world.Frame(0.02f);  // runs Start
    for (auto _ : state) world.Frame(0.02f);
    // Counts only the Spin components; the world holds 20,000 objects in all.
    state.counters["behaviours"] = 10000;
    Log::SetStderrEnabled(true);
}
BENCHMARK(BM_Update10kBehaviours)->Unit(benchmark::kMillisecond);

// A 1,000-object prefab: a root with 999 children, each carrying a component
// whose reference points at another object of the prefab.
std::string BigPrefab() {
    std::ostringstream s;
    s << R"({"root": {"id": 1, "name": "Root", "components": [{"type": "BenchSpin"}], "children": [)";
    for (int i = 0; i < 999; ++i) {
        if (i) s << ",";
        // The root has id 1, so child i gets id i + 2, giving 2 to 1000. Each child targets the
        // object listed just before it: i = 0 targets the root (1), and i = 5, with id 7, targets
        // id 6.
        s << R"({"id": )" << (i + 2) << R"(, "name": "N)" << i << R"(", "position": [)" << i << R"(, 0, 0],)"
          << R"( "components": [{"type": "BenchLinker", "fields": {"target": {"ref": )" << (i == 0 ? 1 : i + 1)
          << R"(}, "weight": 0.5}}]})";
    }
    s << "]}}";
    return s.str();
}

void BM_LoadAndInstantiate1000ObjectPrefab(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    // These names must match the "type" strings written by BigPrefab. Each benchmark registers
    // them itself, so it can also run alone under a filter.
    TypeRegistry::Register<Spin>("BenchSpin");
    TypeRegistry::Register<Linker>("BenchLinker");
    Assets::AddVirtualFile("prefabs/Big.json", BigPrefab());
    for (auto _ : state) {
        state.PauseTiming();
        // Every pass gets a new World, made and torn down with the timer paused, so only the load
        // and the instantiation are timed.
        auto world = std::make_unique<World>();
        state.ResumeTiming();
        GameObject* prefab = Assets::LoadPrefab("prefabs/Big.json");
        GameObject* copy = Instantiate(prefab);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    Assets::ClearVirtualFiles();
    Log::SetStderrEnabled(true);
}
BENCHMARK(BM_LoadAndInstantiate1000ObjectPrefab)->Unit(benchmark::kMillisecond);

void BM_Instantiate1000ObjectPrefab(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    TypeRegistry::Register<Spin>("BenchSpin");
    TypeRegistry::Register<Linker>("BenchLinker");
    Assets::AddVirtualFile("prefabs/Big.json", BigPrefab());
    World world;
    // Loaded once before the loop, which leaves Instantiate as the only timed work.
    GameObject* prefab = Assets::LoadPrefab("prefabs/Big.json");
    for (auto _ : state) {
        GameObject* copy = Instantiate(prefab);
        state.PauseTiming();
        // Each copy is destroyed off the clock, so copies do not pile up in the one World shared
        // by all passes.
        DestroyImmediate(copy);
        state.ResumeTiming();
    }
    Assets::ClearVirtualFiles();
    Log::SetStderrEnabled(true);
}
BENCHMARK(BM_Instantiate1000ObjectPrefab)->Unit(benchmark::kMillisecond);

// The two halves of a load, to see where its time goes.
void BM_ParsePrefabJson(benchmark::State& state) {
    std::string t = BigPrefab();
    state.counters["bytes"] = static_cast<double>(t.size());
    for (auto _ : state) benchmark::DoNotOptimize(Json::parse(t));
}
BENCHMARK(BM_ParsePrefabJson)->Unit(benchmark::kMillisecond);

void BM_BuildPrefabFromParsedJson(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    TypeRegistry::Register<Spin>("BenchSpin");
    TypeRegistry::Register<Linker>("BenchLinker");
    Json doc = Json::parse(BigPrefab());
    World world;
    for (auto _ : state) {
        // No virtual file is added here: the objects come from the already parsed doc, so neither
        // text building nor parsing is timed.
        GameObject* g = BuildPrefab(doc["root"], "prefabs/Big.json");
        state.PauseTiming();
        DestroyImmediate(g);
        state.ResumeTiming();
    }
    Log::SetStderrEnabled(true);
}
BENCHMARK(BM_BuildPrefabFromParsedJson)->Unit(benchmark::kMillisecond);

}  // namespace
