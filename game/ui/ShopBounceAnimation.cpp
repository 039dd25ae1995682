/*
 * Chains two scale tweens into one sequence and ties the raycast block to that sequence's life,
 * while the immediate form writes the end state directly.
 */
#include "game/ui/ShopBounceAnimation.h"

#include "engine/tween/Tweens.h"
#include "game/ui/View.h"

namespace Quorvi::Trundle::UI::ShopTool::Main {

using QuorviLab::UIBuilder::Core::UIElements::View;

engine::Tween ShopBounceAnimation::Animate(View* view) {
    if (!view) return {};
    engine::CanvasGroup* group = view->CG.Get();
    // Done before the sequence is built, so touches stop within this call, not on the first tween
    // frame.
    if (group) group->blocksRaycasts = false;
    engine::Sequence bounce = engine::Sequence::Create();
    bounce.Append(engine::tweens::Scale(view->transform(), scaleTarget, firstScaleTime));
    // Ends at scale 1, not at the view's InitLocalScale; times of 0.1 and 0.2 give a 0.3 second
    // bounce.
    bounce.Append(engine::tweens::Scale(view->transform(), engine::Vector3(1), secondScaleTime));
    // OnKill runs once the sequence ends, completed or cut off (OnStart and
    // OnComplete belong to the view).
    bounce.OnKill([g = engine::Ref<engine::CanvasGroup>(group)] {
        // Looked up again through the Ref because the canvas group may be destroyed while the
        // bounce runs.
        if (engine::CanvasGroup* cg = g.Get()) cg->blocksRaycasts = true;
    });
    return bounce;
}

void ShopBounceAnimation::AnimateImmediately(View* view) {
    if (!view) return;
    if (engine::CanvasGroup* group = view->CG.Get()) group->blocksRaycasts = true;
    view->transform()->SetLocalScale(engine::Vector3(1));
}

}  // namespace Quorvi::Trundle::UI::ShopTool::Main
