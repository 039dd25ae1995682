/*
 * Turns each animator's settings into one tween on the view's transform, or into a direct write of
 * an end value. A null view gives an empty tween or no write. Animators that have a blocksRaycasts
 * field write it first, in both forms, and the tweens take their rate from CheckedSpeed.
 */
#include "game/ui/TransformAnimators.h"

#include "engine/tween/Tweens.h"
#include "game/ui/AnimatorSupport.h"
#include "game/ui/View.h"

namespace QuorviLab::UIBuilder::Core::Animator {

using UIElements::View;

engine::Tween ToInitPosition::Animate(View* view) {
    if (!view) return {};
    float rate = detail::CheckedSpeed(*this, "ToInitPosition", speed);
    // SetSpeedBased makes the third argument a rate instead of a duration: 8 units from home at
    // speed 4 takes 2 seconds.
    return engine::tweens::LocalMove(view->transform(), view->InitLocalPosition, rate)
        .SetSpeedBased()
        .SetEase(ease)
        .SetIgnoreTimeScale();
}

void ToInitPosition::AnimateImmediately(View* view) {
    if (view) view->transform()->SetLocalPosition(view->InitLocalPosition);
}

engine::Tween ToInitScale::Animate(View* view) {
    if (!view) return {};
    float rate = detail::CheckedSpeed(*this, "ToInitScale", speed);
    return engine::tweens::Scale(view->transform(), view->InitLocalScale, rate)
        .SetSpeedBased()
        .SetEase(ease)
        .SetIgnoreTimeScale();
}

void ToInitScale::AnimateImmediately(View* view) {
    if (view) view->transform()->SetLocalScale(view->InitLocalScale);
}

engine::Tween ScaleAnimator::Animate(View* view) {
    if (!view) return {};
    // Written at the call, so touches change at once even when `delay` holds the scaling back.
    detail::SetRaycasts(view, blocksRaycasts);
    float rate = detail::CheckedSpeed(*this, "ScaleAnimator", speed);
    return engine::tweens::Scale(view->transform(), scale, rate)
        .SetSpeedBased()
        .SetDelay(delay)
        .SetEase(ease)
        .SetIgnoreTimeScale();
}

void ScaleAnimator::AnimateImmediately(View* view) {
    if (!view) return;
    detail::SetRaycasts(view, blocksRaycasts);
    view->transform()->SetLocalScale(scale);
}

engine::Tween BlendableScaleAnimator::Animate(View* view) {
    if (!view) return {};
    detail::SetRaycasts(view, blocksRaycasts);
    float rate = detail::CheckedSpeed(*this, "BlendableScaleAnimator", speed);
    // Relative to the current scale: with `scale` 0.2, a view at 1 ends at 1.2, and a second run
    // from there ends at 1.4.
    return engine::tweens::BlendableScaleBy(view->transform(), scale, rate)
        .SetSpeedBased()
        .SetDelay(delay)
        .SetEase(ease)
        .SetIgnoreTimeScale();
}

void BlendableScaleAnimator::AnimateImmediately(View* view) {
    if (!view) return;
    detail::SetRaycasts(view, blocksRaycasts);
    // Based on home scale, so repeated calls do not accumulate: home 1 plus 0.2 stays 1.2.
    view->transform()->SetLocalScale(view->InitLocalScale + scale);
}

engine::Tween BlendableTranslateAnimator::Animate(View* view) {
    if (!view) return {};
    detail::SetRaycasts(view, blocksRaycasts);
    float rate = detail::CheckedSpeed(*this, "BlendableTranslateAnimator", speed);
    // An absolute target: a view at x = 3 with offset x = 5 ends at 5, not 8.
    return engine::tweens::LocalMove(view->transform(), offset, rate)
        .SetSpeedBased()
        .SetEase(ease)
        .SetIgnoreTimeScale();
}

void BlendableTranslateAnimator::AnimateImmediately(View* view) {
    if (!view) return;
    detail::SetRaycasts(view, blocksRaycasts);
    view->transform()->SetLocalPosition(offset);
}

}  // namespace QuorviLab::UIBuilder::Core::Animator
