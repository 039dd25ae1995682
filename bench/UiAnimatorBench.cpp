// A screen's worth of views showing at once with a sequence animator whose
// rows are speed-based (their lengths found as the sequence reaches them,
// which lays the timeline out again): the cost of building the sequences and
// of playing them to the end. One iteration is one show and 40 frames.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/FadeAnimators.h"
#include "game/ui/SequenceAnimator.h"
#include "game/ui/TransformAnimators.h"
#include "game/ui/View.h"

namespace {

using namespace QuorviLab::UIBuilder::Core;

void BM_ShowSpeedBasedSequences(benchmark::State& state) {
    engine::Log::SetStderrEnabled(false);
    auto world = std::make_unique<engine::World>();
    Animator::FadeAnimator fade;
    fade.opacity = 1;
    Animator::ToInitPosition home;
    home.speed = 8;
    Animator::Custom::SequenceAnimatorDelay wait;
    wait.delay = 0.1f;
    Animator::Custom::SequenceAnimator enter;
    enter.animators = {{&wait, Animator::Custom::AnimationOrderType::Append},
                       {&home, Animator::Custom::AnimationOrderType::Append},
                       {&fade, Animator::Custom::AnimationOrderType::Prepend}};
    int n = static_cast<int>(state.range(0));
    std::vector<UIElements::View*> views;
    for (int i = 0; i < n; ++i) {
        auto* go = engine::GameObject::Create("View");
        auto* view = go->AddComponent<UIElements::View>();
        view->CG = go->AddComponent<engine::CanvasGroup>();
        view->InAnimation = &enter;
        view->Init();
        views.push_back(view);
    }
    for (auto _ : state) {
        for (auto* v : views) {
            v->CG->alpha = 0;
            v->transform()->SetLocalPosition({2, 0, 0});
            v->Show(true, true);
        }
        for (int f = 0; f < 40; ++f) world->Frame(0.02f);
    }
    state.counters["views"] = n;
}
BENCHMARK(BM_ShowSpeedBasedSequences)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
