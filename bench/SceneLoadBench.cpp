// Loading and unloading whole scenes from JSON text, at 10,000 and 100,000
// objects: both should grow linearly with the objects (a search or an erase
// per root made them quadratic). BM_SceneLoadUnloadRatio reports
// cost(100k) / cost(10k) directly; linear is about 10.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

struct LoadSpin : Behaviour {
    float speed = 90;  // degrees per second
    void Update() override {}
    static void Reflect(Fields& f) { f.Add("speed", &LoadSpin::speed); }
};

struct LoadLink : Behaviour {
    Ref<Transform> target;
    static void Reflect(Fields& f) { f.Add("target", &LoadLink::target); }
};

// `objects` objects: half of them roots with a behaviour, each with one child
// whose behaviour refers back to its root.
std::string SceneText(int objects) {
    std::ostringstream s;
    s << R"({"objects": [)";
    for (int i = 0; i < objects / 2; ++i) {
        const int id = 2 * i + 1;
        if (i) s << ",";
        s << R"({"id": )" << id << R"(, "name": "R)" << i << R"(", "position": [)" << i << R"(, 0, 0],)"
          << R"( "components": [{"type": "BenchLoadSpin", "fields": {"speed": 45}}],)"
          << R"( "children": [{"id": )" << id + 1 << R"(, "name": "C", "components": [{"type": "BenchLoadLink",)"
          << R"( "fields": {"target": {"ref": )" << id << "}}}]}]}";
    }
    s << "]}";
    return s.str();
}

const std::string& CachedText(int objects) {
    static std::string small = SceneText(10000), large = SceneText(100000);
    return objects == 10000 ? small : large;
}

void Register() {
    TypeRegistry::Register<LoadSpin>("BenchLoadSpin");
    TypeRegistry::Register<LoadLink>("BenchLoadLink");
    Log::SetStderrEnabled(false);
}

bool Load(const std::string& text) { return SceneManager::LoadSceneFromJson("Big", text, LoadSceneMode::Additive); }

void BM_SceneLoad(benchmark::State& state) {
    Register();
    World world;
    const std::string& text = CachedText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!Load(text)) state.SkipWithError("the scene did not load");
        state.PauseTiming();
        SceneManager::UnloadScene("Big");
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SceneLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SceneUnload(benchmark::State& state) {
    Register();
    World world;
    const std::string& text = CachedText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        if (!Load(text)) state.SkipWithError("the scene did not load");
        state.ResumeTiming();
        SceneManager::UnloadScene("Big");
    }
    state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SceneUnload)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Seconds of this process's processor time (the machine may be busy with others).
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Load and unload of 100,000 objects over that of 10,000, best of three each.
void BM_SceneLoadUnloadRatio(benchmark::State& state) {
    Register();
    World world;
    auto best = [](int objects) {
        double b = 1e30;
        for (int k = 0; k < 3; ++k) {
            const double t0 = CpuSeconds();
            Load(CachedText(objects));
            SceneManager::UnloadScene("Big");
            b = std::min(b, CpuSeconds() - t0);
        }
        return b;
    };
    double small = 0, large = 0;
    for (auto _ : state) {
        small = best(10000);
        large = best(100000);
    }
    state.counters["ms_10k"] = small * 1e3;
    state.counters["ms_100k"] = large * 1e3;
    state.counters["ratio"] = large / small;
}
BENCHMARK(BM_SceneLoadUnloadRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
