#pragma once
// MainScreen: the main menu, over the race screen while the race is held.
//
//   start button  hides the old menu panel, starts the race screen's
//                 countdown, shows the race screen alone and starts the level
//                 (GameManager::StartLevel), once per showing of the menu:
//                 a double tap starts one race
//   shop button   opens the shop over the scene (not alone), hides the menu
//                 and the race screen and turns to the shop camera; without
//                 a shop screen it says so and the menu stays
//   coins         the label shows the coin total the race starts from
//                 (CurrentCoins), and follows it
//
// One frame after its first frame the menu holds the race (GameManager::Pause)
// until the countdown's "GO!".
//
// The second MainScreen (Quorvi::Scripts::UITrundle) is an older, inert menu
// panel with a coin label; the start button hides it.
#include <vector>

#include "engine/async/Routine.h"
#include "engine/ui/Text.h"
#include "game/screens/Notify.h"
#include "game/ui/ClickableView.h"
#include "game/ui/ScreenView.h"
#include "game/ui/ValueSubscription.h"

namespace Quorvi::Trundle::UI::Screens {

using QuorviLab::UIBuilder::Core::UIElements::ScreenView;

class MainScreen : public ScreenView {
public:
    using ButtonView = QuorviLab::UIBuilder::AddOns::ButtonView;

    // ---- designer data ----
    engine::Ref<engine::Text> coinsText;    // the coin total
    engine::Ref<ButtonView> shopButton;     // opens the shop
    engine::Ref<ButtonView> startButton;    // starts the race
    engine::Ref<Notify> shopNotify;         // badge on the shop button
    std::vector<engine::Ref<ButtonView>> abilityButtons;  // the upgrade buttons (display only)

    ButtonView* ShopButton() const { return shopButton.Get(); }
    const std::vector<engine::Ref<ButtonView>>& AbilityButtons() const { return abilityButtons; }

    void SetCoins(int value);
    // Passes the count to the badge (nothing without one).
    void SetNotifyCount(int count);

    // The buttons' clicks.
    void StartClick();
    void ShopClick();

    void Start() override;
    void OnDestroy() override;
    // "started", "coins".
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        ScreenView::Reflect(f);
        f.Add("coinsText", &MainScreen::coinsText)
            .Add("shopButton", &MainScreen::shopButton)
            .Add("startButton", &MainScreen::startButton)
            .Add("shopNotify", &MainScreen::shopNotify)
            .Add("abilityButtons", &MainScreen::abilityButtons);
    }

protected:
    void OnInit() override;
    void OnShowStart() override { started = false; }

private:
    void Wire();
    engine::Routine PauseNextFrame();

    QuorviLab::UIBuilder::AddOns::ValueSubscription<int> coins;
    bool wiredButtons = false;
    bool started = false;  // the start button acted in this showing
    int shownCoins = 0;
};

}  // namespace Quorvi::Trundle::UI::Screens

namespace Quorvi::Scripts::UITrundle {

// The older menu panel: a coin label and nothing else.
class MainScreen : public QuorviLab::UIBuilder::Core::UIElements::ScreenView {
public:
    engine::Ref<engine::Text> counter;

    static void Reflect(engine::Fields& f) {
        ScreenView::Reflect(f);
        f.Add("counter", &MainScreen::counter);
    }
};

}  // namespace Quorvi::Scripts::UITrundle
