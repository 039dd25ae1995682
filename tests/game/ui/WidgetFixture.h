#pragma once
// A UI scene for widget tests: a 1080x1920 canvas, widgets placed on it as
// rectangles with an image (so the pointer can hit them), taps through the
// toolkit's pointer routing, and animators that record what they were asked.
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/game/ui/TestAnimators.h"

namespace widget_test {

using QuorviLab::UIBuilder::Core::UIElements::View;

// Scales the view to `to` over `seconds` on unscaled time, noting the scale
// the view had each time it was asked (where the previous tween left it).
class ScaleOver : public QuorviLab::UIBuilder::Core::Animator::BaseAnimator {
public:
    float to = 1;
    float seconds = 0.2f;
    std::vector<float> startScales;
    int immediate = 0;

    engine::Tween Animate(View* view) override {
        startScales.push_back(view->transform()->localScale().x);
        return engine::tweens::Scale(view->transform(), to, seconds).SetIgnoreTimeScale();
    }
    void AnimateImmediately(View* view) override {
        ++immediate;
        view->transform()->SetLocalScale({to, to, to});
    }
};

class WidgetTest : public ui_test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SetScreen({1080, 1920});
        canvas = MakeCanvas();
    }

    // A widget of `size` centred on the canvas (the tap point is `centre`).
    template <typename W>
    W* MakeWidget(const std::string& name, engine::Vector2 size = {300, 150}) {
        engine::Image* image = MakeImage(name, canvas->gameObject(), {0, 0}, size);
        engine::GameObject* go = image->gameObject();
        auto* w = go->AddComponent<W>();
        w->CG = go->AddComponent<engine::CanvasGroup>();
        w->Rect = go->GetComponent<engine::RectTransform>();
        return w;
    }

    template <typename A>
    A* Keep(std::unique_ptr<A> a) {
        A* raw = a.get();
        assets.push_back(std::move(a));
        return raw;
    }
    ScaleOver* MakeScale(float to, float seconds) {
        auto a = std::make_unique<ScaleOver>();
        a->to = to;
        a->seconds = seconds;
        return Keep(std::move(a));
    }
    ui_test::FadeOver* MakeFade(float to, float seconds) {
        auto a = std::make_unique<ui_test::FadeOver>();
        a->to = to;
        a->seconds = seconds;
        return Keep(std::move(a));
    }

    // As a finger would: one frame down, one frame up.
    void Press(engine::Vector2 at) {
        engine::Input::SetPointer(true, at);
        Step();
    }
    void Release(engine::Vector2 at) {
        engine::Input::SetPointer(false, at);
        Step();
    }
    void Tap(engine::Vector2 at) {
        Press(at);
        Release(at);
    }

    engine::Canvas* canvas = nullptr;
    const engine::Vector2 centre{540, 960};
    std::vector<std::unique_ptr<QuorviLab::UIBuilder::Core::Animator::BaseAnimator>> assets;  // live as long as the test
};

}  // namespace widget_test
