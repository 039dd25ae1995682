#pragma once
// BounceAnimator: a punch of the view's scale for attention or a tap. The
// scale is pushed by `punch` and springs back to where it started within
// `duration`, swinging `vibrato` times, each swing back reaching `elasticity`
// (0..1) of the swing before. Real time, after `delay`.
//
// The immediate form puts the view back at its home scale (nothing of the
// punch is left at the end of one).
#include "engine/math/Math.h"
#include "engine/tween/Ease.h"
#include "game/ui/BaseAnimator.h"

namespace QuorviLab::UIBuilder::Core::Animator {

class BounceAnimator : public BaseAnimator {
public:
    engine::Vector3 punch{0, 0, 0};  // scale units at the first swing
    float delay = 0;                 // seconds
    float duration = 0;              // seconds
    int vibrato = 10;                // swings
    float elasticity = 1;            // 0..1
    engine::Ease ease = engine::Ease::OutQuad;

    engine::Tween Animate(UIElements::View* view) override;
    void AnimateImmediately(UIElements::View* view) override;

    static void Reflect(engine::Fields& f) {
        BaseAnimator::Reflect(f);
        f.Add("punch", &BounceAnimator::punch)
            .Add("delay", &BounceAnimator::delay)
            .Add("duration", &BounceAnimator::duration)
            .Add("vibrato", &BounceAnimator::vibrato)
            .Add("elasticity", &BounceAnimator::elasticity)
            .Add("ease", &BounceAnimator::ease);
    }
};

}  // namespace QuorviLab::UIBuilder::Core::Animator
