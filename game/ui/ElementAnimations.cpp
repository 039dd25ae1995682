/*
 * Builds a fade or a scale tween from a designer record on each call, resolving the reference
 * first and returning an empty tween when it is absent.
 */
#include "game/ui/ElementAnimations.h"

#include "engine/tween/UiTweens.h"

namespace Quorvi::Bannerfall::UI::ElementAnimations {

engine::Tween ImageFadeAnimation::Animation() const {
    engine::Image* i = image.Get();
    if (!i) return {};
    return engine::tweens::FadeImage(i, targetFade, duration);
}

engine::Tween TransformScaleAnimation::Animation() const {
    engine::Transform* t = transform.Get();
    if (!t) return {};
    return engine::tweens::Scale(t, trargetTransform, duration).SetEase(type);
}

}  // namespace Quorvi::Bannerfall::UI::ElementAnimations
