#pragma once
// BounceButtonView: a button that swells and shrinks back for ever to draw
// the eye (the claim buttons). StartBounceAnimation replaces a bounce still
// running, so the button never runs two at once; the bounce plays on scaled
// time and ends with the button.
#include "engine/tween/Ease.h"
#include "game/ui/ClickableView.h"

namespace Quorvi::Trundle::UI::Buttons {

class BounceButtonView : public QuorviLab::UIBuilder::AddOns::ButtonView {
public:
    // ---- designer data ----
    float bounceScale = 1.1f;     // uniform scale the button swells to
    float bounceDuration = 1;     // seconds, one swell and back
    engine::Ease animationType = engine::Ease::InOutSine;

    void StartBounceAnimation();
    void StopBounceAnimation();
    bool IsBouncing() const { return static_cast<bool>(animation); }
    engine::Tween Animation() const { return animation; }

    void OnDestroy() override;
    // Adds "bouncing".
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        ButtonView::Reflect(f);
        f.Add("bounceScale", &BounceButtonView::bounceScale)
            .Add("bounceDuration", &BounceButtonView::bounceDuration)
            .Add("animationType", &BounceButtonView::animationType);
    }

private:
    engine::Tween animation;
};

}  // namespace Quorvi::Trundle::UI::Buttons
