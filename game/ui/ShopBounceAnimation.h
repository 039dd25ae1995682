#pragma once
// ShopBounceAnimation: the shop's tap bounce. The view stops taking touches
// at once, scales to `scaleTarget` over `firstScaleTime`, then back to
// (1, 1, 1) over `secondScaleTime`, and takes touches again when it is back.
// Library default eases, game time.
//
// Touches also come back when the bounce is cut off (the view shown or
// hidden again, the tween stopped): a bounce that never finished must not
// leave the button dead. An animator that runs after the cut-off and writes
// the flag itself (an out fade that stops touches) still has the last word.
#include "engine/math/Math.h"
#include "game/ui/BaseAnimator.h"

namespace Quorvi::Trundle::UI::ShopTool::Main {

class ShopBounceAnimation : public QuorviLab::UIBuilder::Core::Animator::BaseAnimator {
public:
    engine::Vector3 scaleTarget{0, 0, 0};
    float firstScaleTime = 0;   // seconds
    float secondScaleTime = 0;  // seconds

    engine::Tween Animate(QuorviLab::UIBuilder::Core::UIElements::View* view) override;
    void AnimateImmediately(QuorviLab::UIBuilder::Core::UIElements::View* view) override;

    static void Reflect(engine::Fields& f) {
        BaseAnimator::Reflect(f);
        f.Add("scaleTarget", &ShopBounceAnimation::scaleTarget)
            .Add("firstScaleTime", &ShopBounceAnimation::firstScaleTime)
            .Add("secondScaleTime", &ShopBounceAnimation::secondScaleTime);
    }
};

}  // namespace Quorvi::Trundle::UI::ShopTool::Main
