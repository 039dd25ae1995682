#include "game/screens/BounceButtonView.h"

#include "engine/tween/Tweens.h"

namespace Quorvi::Trundle::UI::Buttons {

void BounceButtonView::StartBounceAnimation() {
    // A second bounce on the same scale would fight the first: it restarts
    // from the home scale instead.
    if (animation) {
        animation.Kill(false);
        transform()->SetLocalScale(InitLocalScale);
    }
    animation = engine::tweens::Scale(transform(), engine::Vector3(bounceScale, bounceScale, bounceScale),
                                      bounceDuration * 0.5f)
                    .SetEase(animationType)
                    .SetLoops(-1, engine::LoopType::Yoyo);
}

void BounceButtonView::StopBounceAnimation() { animation.Kill(false); }

void BounceButtonView::OnDestroy() {
    animation.Kill(false);
    ButtonView::OnDestroy();
}

void BounceButtonView::ExposeState(engine::Json& out) const {
    ButtonView::ExposeState(out);
    out["bouncing"] = IsBouncing();
}

}  // namespace Quorvi::Trundle::UI::Buttons
