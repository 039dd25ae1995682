/*
 * Punches a view's scale through the tween library on real time; the immediate form writes
 * InitLocalScale straight to the transform.
 */
#include "game/ui/BounceAnimator.h"

#include <algorithm>

#include "engine/tween/Tweens.h"
#include "game/ui/View.h"

namespace QuorviLab::UIBuilder::Core::Animator {

engine::Tween BounceAnimator::Animate(UIElements::View* view) {
    if (!view) return {};
    // A negative designer duration counts as 0; the other settings pass through unchanged.
    return engine::tweens::PunchScale(view->transform(), punch, std::max(0.f, duration), vibrato, elasticity)
        .SetDelay(delay)
        .SetEase(ease)
        .SetIgnoreTimeScale();
}

void BounceAnimator::AnimateImmediately(UIElements::View* view) {
    if (view) view->transform()->SetLocalScale(view->InitLocalScale);
}

}  // namespace QuorviLab::UIBuilder::Core::Animator
