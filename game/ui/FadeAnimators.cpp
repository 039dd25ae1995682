/*
 * Fades a view's canvas group, either to one opacity at a given rate or as a sequence of fade,
 * hold and fade back. Both animators look the group up on each call and, when there is none,
 * return a tween that only lets time pass. The immediate forms write the final alpha directly.
 */
#include "game/ui/FadeAnimators.h"

#include <algorithm>

#include "engine/tween/UiTweens.h"
#include "game/ui/AnimatorSupport.h"
#include "game/ui/View.h"

namespace QuorviLab::UIBuilder::Core::Animator {

using UIElements::View;

engine::Tween FadeAnimator::Animate(View* view) {
    if (!view) return {};
    detail::SetRaycasts(view, blocksRaycasts);
    float rate = detail::CheckedSpeed(*this, "FadeAnimator", speed);
    engine::CanvasGroup* group = detail::GroupToFade(view, *this, "FadeAnimator");
    // Without a group there is no opacity distance to divide by the rate, so only the delay is
    // left.
    if (!group) return detail::Idle(view, 0).SetDelay(delay);
    // The time depends on where the group's alpha stands: from 0.5 to 1 at rate 4 takes 0.125 s.
    return engine::tweens::FadeGroup(group, opacity, rate)
        .SetSpeedBased()
        .SetDelay(delay)
        .SetEase(ease)
        .SetIgnoreTimeScale();
}

void FadeAnimator::AnimateImmediately(View* view) {
    if (!view) return;
    detail::SetRaycasts(view, blocksRaycasts);
    if (engine::CanvasGroup* group = detail::GroupToFade(view, *this, "FadeAnimator")) group->alpha = opacity;
}

engine::Tween FadeBounceAnimator::Animate(View* view) {
    if (!view) return {};
    engine::Sequence blink = engine::Sequence::Create();
    if (engine::CanvasGroup* group = detail::GroupToFade(view, *this, "FadeBounceAnimator")) {
        blink.Append(engine::tweens::FadeGroup(group, targetFade, duration).SetDelay(fadeDelay).SetEase(ease));
        blink.AppendInterval(waitTime);
        blink.Append(engine::tweens::FadeGroup(group, initialFade, duration).SetDelay(fadeDelay).SetEase(ease));
    } else {
        // The same length with nothing to fade, so an attention loop keeps its beat.
        float fade = std::max(0.f, fadeDelay) + std::max(0.f, duration);
        // With fadeDelay 0.1, duration 0.4 and waitTime 0.3 this is 0.5 + 0.3 + 0.5 = 1.3 s.
        blink.AppendInterval(fade + std::max(0.f, waitTime) + fade);
    }
    return blink;
}

void FadeBounceAnimator::AnimateImmediately(View* view) {
    if (engine::CanvasGroup* group = detail::GroupToFade(view, *this, "FadeBounceAnimator")) group->alpha = initialFade;
}

}  // namespace QuorviLab::UIBuilder::Core::Animator
