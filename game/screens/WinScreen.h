#pragma once
// WinScreen: a reward screen. When its show ends it brings in the panel,
// starts the claim button's bounce and the rays, and counts "+0" up to the
// reward; the cancel button comes in when the count is done. It plays the UI
// manager's confetti each time it comes on and stops the rays when it goes
// off. The claim button shows three times the reward. Its buttons have no
// actions of its own: whoever shows the screen hooks them up.
#include "engine/ui/Text.h"
#include "game/screens/BounceButtonView.h"
#include "game/ui/RectRotator.h"
#include "game/ui/ScreenView.h"

namespace Quorvi::Scripts::UITrundle {

using QuorviLab::UIBuilder::Core::UIElements::ScreenView;

class WinScreen : public ScreenView {
public:
    // ---- designer data ----
    engine::Ref<QuorviLab::UIBuilder::Core::UIElements::View> panel;  // the reward panel
    engine::Ref<Quorvi::UI::AddOns::RectRotator> rays;
    engine::Ref<engine::Text> coinsText;  // "+N"
    float duration = 1;                   // seconds, the count-up
    engine::Ref<Quorvi::Trundle::UI::Buttons::BounceButtonView> claimButton;
    engine::Ref<engine::Text> coinsButtonText;  // three times the reward
    engine::Ref<QuorviLab::UIBuilder::AddOns::ButtonView> cancelButton;
    engine::Ref<engine::Text> levelText;    // "level N"
    engine::Ref<engine::Text> counterText;  // the coin total

    Quorvi::Trundle::UI::Buttons::BounceButtonView* ClaimButton() const { return claimButton.Get(); }
    QuorviLab::UIBuilder::AddOns::ButtonView* CancelButton() const { return cancelButton.Get(); }

    void SetReward(int value);
    void SetLevel(int value);
    void SetCounterCoins(int value);
    int Reward() const { return reward; }
    engine::Tween RewardAnimation() const { return rewardAnimation; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // "reward", "shownReward".
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        ScreenView::Reflect(f);
        f.Add("panel", &WinScreen::panel)
            .Add("rays", &WinScreen::rays)
            .Add("coinsText", &WinScreen::coinsText)
            .Add("duration", &WinScreen::duration)
            .Add("claimButton", &WinScreen::claimButton)
            .Add("coinsButtonText", &WinScreen::coinsButtonText)
            .Add("cancelButton", &WinScreen::cancelButton)
            .Add("levelText", &WinScreen::levelText)
            .Add("counterText", &WinScreen::counterText);
    }

protected:
    void OnInit() override;

private:
    void PlayReward();

    engine::Tween rewardAnimation;
    int reward = 0;
    int shownReward = 0;
};

}  // namespace Quorvi::Scripts::UITrundle
