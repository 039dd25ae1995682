#pragma once
// Animators for screen tests: a fade of the view's canvas group over a fixed
// time on unscaled time, counting how often it was asked for a tween or for
// its end state.
#include "engine/tween/UiTweens.h"
#include "game/ui/View.h"

namespace ui_test {

class FadeOver : public QuorviLab::UIBuilder::Core::Animator::BaseAnimator {
public:
    float to = 1;           // opacity
    float seconds = 0.2f;
    int animated = 0;
    int immediate = 0;

    engine::Tween Animate(QuorviLab::UIBuilder::Core::UIElements::View* view) override {
        ++animated;
        return engine::tweens::FadeGroup(view->CG.Get(), to, seconds).SetIgnoreTimeScale();
    }
    void AnimateImmediately(QuorviLab::UIBuilder::Core::UIElements::View* view) override {
        ++immediate;
        view->CG->alpha = to;
    }
};

}  // namespace ui_test
