#pragma once
// View animators that fade the view's canvas group.
//
// A view without a canvas group has nothing to fade: the animation then
// changes nothing but keeps its timing (so the view's show and hide events
// run and the view still appears and goes), and a warning names the view the
// first time. The raycast flag is skipped for such a view.
#include "engine/tween/Ease.h"
#include "game/ui/BaseAnimator.h"

namespace QuorviLab::UIBuilder::Core::Animator {

// Fades the canvas group's opacity to `opacity`, after `delay`, at `speed`
// opacity units per second (0 to 1 at speed 4 takes 0.25 s), on real time.
class FadeAnimator : public BaseAnimator {
public:
    float delay = 0;    // seconds
    float speed = 4;    // opacity units per second
    float opacity = 1;  // 0..1
    bool blocksRaycasts = true;  // written to the canvas group at once
    engine::Ease ease = engine::Ease::OutQuad;

    engine::Tween Animate(UIElements::View* view) override;
    void AnimateImmediately(UIElements::View* view) override;

    static void Reflect(engine::Fields& f) {
        BaseAnimator::Reflect(f);
        f.Add("delay", &FadeAnimator::delay)
            .Add("speed", &FadeAnimator::speed)
            .Add("opacity", &FadeAnimator::opacity)
            .Add("blocksRaycasts", &FadeAnimator::blocksRaycasts)
            .Add("ease", &FadeAnimator::ease);
    }
};

// A blink for attention: fade to `targetFade` over `duration` after
// `fadeDelay`, hold `waitTime`, fade back to `initialFade` the same way. It
// runs on game time, so it stops while the game's time scale is 0.
class FadeBounceAnimator : public BaseAnimator {
public:
    float targetFade = 0;   // opacity at the top of the blink
    float initialFade = 0;  // opacity it returns to
    float fadeDelay = 0;    // seconds before each fade
    float waitTime = 0;     // seconds held between the fades
    float duration = 0;     // seconds of each fade
    engine::Ease ease = engine::Ease::OutQuad;

    engine::Tween Animate(UIElements::View* view) override;
    void AnimateImmediately(UIElements::View* view) override;

    static void Reflect(engine::Fields& f) {
        BaseAnimator::Reflect(f);
        f.Add("targetFade", &FadeBounceAnimator::targetFade)
            .Add("initialFade", &FadeBounceAnimator::initialFade)
            .Add("fadeDelay", &FadeBounceAnimator::fadeDelay)
            .Add("waitTime", &FadeBounceAnimator::waitTime)
            .Add("duration", &FadeBounceAnimator::duration)
            .Add("ease", &FadeBounceAnimator::ease);
    }
};

}  // namespace QuorviLab::UIBuilder::Core::Animator
