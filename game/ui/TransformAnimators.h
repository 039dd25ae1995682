#pragma once
// View animators that move or scale the view's own transform.
//
// Every `speed` here is a rate: local units (of position or of scale) per
// second, so the time taken grows with the distance to go; a speed that is
// not above 0 makes the animation jump to its end (see AnimatorSupport.h).
// The tweens run on real time, so views animate while the game is paused.
//
// The immediate forms put the view where the tween would end: ScaleAnimator
// sets `scale` itself and BlendableTranslateAnimator sets `offset` itself,
// both absolute local values, the same as their tweens. (BlendableScale-
// Animator's tween adds to whatever scale the view has, so its immediate form
// can only assume the view starts from home: home scale + `scale`.)
#include "engine/math/Math.h"
#include "engine/tween/Ease.h"
#include "game/ui/BaseAnimator.h"

namespace QuorviLab::UIBuilder::Core::Animator {

// Back to the view's home position (View::InitLocalPosition).
class ToInitPosition : public BaseAnimator {
public:
    float speed = 4;  // local units per second
    engine::Ease ease = engine::Ease::OutQuad;

    engine::Tween Animate(UIElements::View* view) override;
    void AnimateImmediately(UIElements::View* view) override;

    static void Reflect(engine::Fields& f) {
        BaseAnimator::Reflect(f);
        f.Add("speed", &ToInitPosition::speed).Add("ease", &ToInitPosition::ease);
    }
};

// Back to the view's home scale (View::InitLocalScale).
class ToInitScale : public BaseAnimator {
public:
    float speed = 4;  // scale units per second
    engine::Ease ease = engine::Ease::OutQuad;

    engine::Tween Animate(UIElements::View* view) override;
    void AnimateImmediately(UIElements::View* view) override;

    static void Reflect(engine::Fields& f) {
        BaseAnimator::Reflect(f);
        f.Add("speed", &ToInitScale::speed).Add("ease", &ToInitScale::ease);
    }
};

// To an absolute local scale, after `delay`.
class ScaleAnimator : public BaseAnimator {
public:
    float delay = 0;  // seconds
    float speed = 4;  // scale units per second
    engine::Vector3 scale{0, 0, 0};
    bool blocksRaycasts = true;  // written to the view's canvas group at once
    engine::Ease ease = engine::Ease::OutQuad;

    engine::Tween Animate(UIElements::View* view) override;
    void AnimateImmediately(UIElements::View* view) override;

    static void Reflect(engine::Fields& f) {
        BaseAnimator::Reflect(f);
        f.Add("delay", &ScaleAnimator::delay)
            .Add("speed", &ScaleAnimator::speed)
            .Add("scale", &ScaleAnimator::scale)
            .Add("blocksRaycasts", &ScaleAnimator::blocksRaycasts)
            .Add("ease", &ScaleAnimator::ease);
    }
};

// Adds `scale` to the current local scale, as a change that adds up with
// other blendable scale tweens running on the view at the same time.
class BlendableScaleAnimator : public BaseAnimator {
public:
    float delay = 0;  // seconds
    float speed = 4;  // scale units per second
    engine::Vector3 scale{0, 0, 0};  // the change
    bool blocksRaycasts = true;
    engine::Ease ease = engine::Ease::OutQuad;

    engine::Tween Animate(UIElements::View* view) override;
    void AnimateImmediately(UIElements::View* view) override;

    static void Reflect(engine::Fields& f) {
        BaseAnimator::Reflect(f);
        f.Add("delay", &BlendableScaleAnimator::delay)
            .Add("speed", &BlendableScaleAnimator::speed)
            .Add("scale", &BlendableScaleAnimator::scale)
            .Add("blocksRaycasts", &BlendableScaleAnimator::blocksRaycasts)
            .Add("ease", &BlendableScaleAnimator::ease);
    }
};

// To the local position `offset` (absolute, despite its name), with no delay.
class BlendableTranslateAnimator : public BaseAnimator {
public:
    float speed = 4;  // local units per second
    engine::Vector3 offset{0, 0, 0};
    bool blocksRaycasts = true;
    engine::Ease ease = engine::Ease::OutQuad;

    engine::Tween Animate(UIElements::View* view) override;
    void AnimateImmediately(UIElements::View* view) override;

    static void Reflect(engine::Fields& f) {
        BaseAnimator::Reflect(f);
        f.Add("speed", &BlendableTranslateAnimator::speed)
            .Add("offset", &BlendableTranslateAnimator::offset)
            .Add("blocksRaycasts", &BlendableTranslateAnimator::blocksRaycasts)
            .Add("ease", &BlendableTranslateAnimator::ease);
    }
};

}  // namespace QuorviLab::UIBuilder::Core::Animator
