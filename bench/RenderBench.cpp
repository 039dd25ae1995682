// A 720p offscreen frame of the visual test scene with 500 and with 10,000
// instanced figures (a capsule body and a sphere head each). The draw-call
// counter must be the same for both: figures cost instances, not calls.
// Frame time is measured on whatever GL the machine has (llvmpipe on CI).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/GlContext.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "game/Components.h"

using namespace engine;

namespace {

void BM_RenderFrame720p(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    std::string why;
    auto gl = OffscreenGl::Create(&why);
    if (!gl) {
        state.SkipWithError(("no offscreen OpenGL: " + why).c_str());
        return;
    }
    RegisterGameTypes();
    World world;
    if (!SceneManager::LoadScene("VisualTest")) {
        state.SkipWithError("the VisualTest scene does not load");
        return;
    }
    world.Frame(1.f / 60);
    const int figures = static_cast<int>(state.range(0));
    for (auto* m : GameObject::Find("Crowd")->GetComponents<MeshInstances>()) {
        m->count = figures;
        m->columns = figures > 1000 ? 100 : 25;
    }
    auto renderer = std::make_unique<Renderer>();
    if (!renderer->Ok()) {
        state.SkipWithError(renderer->Error().c_str());
        return;
    }
    for (auto _ : state) {
        world.Frame(1.f / 60);
        renderer->RenderOffscreen(world, 1280, 720);
        glFinish();  // the frame is done, not just queued
    }
    const RenderStats& s = renderer->Stats();
    state.counters["figures"] = figures;
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["instances"] = s.instances;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.SetLabel(gl->RendererName());
    renderer.reset();
}
BENCHMARK(BM_RenderFrame720p)->Arg(500)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
