#pragma once
// FinishScreen: shown alone after a won race. When its show ends it brings
// in the income panel, counts the coins earned in the race up from 0
// ("+N"), fills the result table row by row, then turns the rays on and
// shows the claim button, which bounces once it is in. The claim button
// always comes, also with no table, no rows or no racers.
//
// Claim, once per showing (a double tap never skips a level): stops the
// table, banks the race's coins (SavedCoins <- CurrentCoins; it never lowers
// the bank: a CurrentCoins below SavedCoins is logged and the bank kept),
// then shows the gift screen alone while the shop has a locked car, else
// loads the next level. With no shop or no gift screen to show, the log
// says so and the next level loads; with no level manager the log says so
// and the screen stays.
//
// The earned coins are CurrentCoins - SavedCoins at the end of the show
// (never below 0).
#include "engine/ui/Text.h"
#include "game/screens/BounceButtonView.h"
#include "game/screens/TableView.h"
#include "game/ui/RectRotator.h"
#include "game/ui/ScreenView.h"

namespace Quorvi::Scripts::UITrundle {

using QuorviLab::UIBuilder::Core::UIElements::ScreenView;

class FinishScreen : public ScreenView {
public:
    // ---- designer data ----
    engine::Ref<QuorviLab::UIBuilder::Core::UIElements::View> incomeView;  // the earned-coins panel
    engine::Ref<Quorvi::Trundle::UI::FinishTable::TableView> tableView;    // the result table
    engine::Ref<Quorvi::UI::AddOns::RectRotator> rays;                     // rays behind the claim button
    engine::Ref<engine::Text> coinsCountSign;                              // "+N"
    engine::Ref<engine::Text> level;                                       // "Level N Completed!"
    engine::Ref<Quorvi::Trundle::UI::Buttons::BounceButtonView> claimButton;
    float coinsFillDuration = 1;  // seconds, the count-up
    int startCoins = 0;           // read by nothing

    Quorvi::Trundle::UI::FinishTable::TableView* TableView() const { return tableView.Get(); }

    // Counts "+0" up to the earned coins; the tween of the count.
    engine::Tween AnimateCoins();
    void Claim();

    bool Claimed() const { return claimed; }
    int EarnedCoins() const { return earned; }

    void OnDestroy() override;
    // "earned", "shownCoins", "claimed".
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        ScreenView::Reflect(f);
        f.Add("incomeView", &FinishScreen::incomeView)
            .Add("tableView", &FinishScreen::tableView)
            .Add("rays", &FinishScreen::rays)
            .Add("coinsCountSign", &FinishScreen::coinsCountSign)
            .Add("level", &FinishScreen::level)
            .Add("claimButton", &FinishScreen::claimButton)
            .Add("coinsFillDuration", &FinishScreen::coinsFillDuration)
            .Add("startCoins", &FinishScreen::startCoins);
    }

protected:
    void OnInit() override;
    void OnShowStart() override { claimed = false; }
    void OnShowEnd() override;

private:
    void ShowClaim();
    void StoreCoins();
    void LoadNextLevel();

    engine::Tween coinsTween;
    bool claimed = false;
    int earned = 0;
    int shownCoins = 0;
};

}  // namespace Quorvi::Scripts::UITrundle
