#pragma once
// Animators that make no tween: the names exist so designer data that picks
// them loads, but they animate nothing. A view whose in or out animator is
// one of these raises none of that show's or hide's events, and so is not
// activated or deactivated by it.
#include "game/ui/BaseAnimator.h"

namespace QuorviLab::UIBuilder::Core::Animator {

class FadeScaleAnimator : public BaseAnimator {
public:
    engine::Tween Animate(UIElements::View*) override { return {}; }
    void AnimateImmediately(UIElements::View*) override {}
    static void Reflect(engine::Fields& f) { BaseAnimator::Reflect(f); }
};

class SwoopAnimator : public BaseAnimator {
public:
    engine::Tween Animate(UIElements::View*) override { return {}; }
    void AnimateImmediately(UIElements::View*) override {}
    static void Reflect(engine::Fields& f) { BaseAnimator::Reflect(f); }
};

}  // namespace QuorviLab::UIBuilder::Core::Animator
