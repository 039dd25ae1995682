#pragma once
// LoseScreen: shown alone after a lost race. Its claim button bounces each
// time the screen shows or comes on and reloads the level (not through the main
// menu) once per showing; it stores nothing, so the race's coins are lost.
// The cancel button has no action of its own.
#include "game/screens/BounceButtonView.h"
#include "game/ui/ScreenView.h"

namespace Quorvi::Scripts::UITrundle {

using QuorviLab::UIBuilder::Core::UIElements::ScreenView;

class LoseScreen : public ScreenView {
public:
    // ---- designer data ----
    engine::Ref<Quorvi::Trundle::UI::Buttons::BounceButtonView> claimButton;
    engine::Ref<QuorviLab::UIBuilder::AddOns::ButtonView> cancelButton;

    Quorvi::Trundle::UI::Buttons::BounceButtonView* ClaimButton() const { return claimButton.Get(); }
    QuorviLab::UIBuilder::AddOns::ButtonView* CancelButton() const { return cancelButton.Get(); }

    // The claim button's click: LoadCurrent(false), once per showing.
    void Claim();
    bool Claimed() const { return claimed; }

    void OnEnable() override;
    // "claimed".
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        ScreenView::Reflect(f);
        f.Add("claimButton", &LoseScreen::claimButton).Add("cancelButton", &LoseScreen::cancelButton);
    }

protected:
    void OnInit() override;
    void OnShowStart() override;

private:
    bool claimed = false;
};

}  // namespace Quorvi::Scripts::UITrundle
