/*
 * Runs the end-of-race sequence as a chain of completions: OnShowEnd starts the coin count, its
 * end starts the table animation, and the end of that calls ShowClaim. The button then leads to
 * Claim, which banks the coins and picks the gift screen or the next level. The claimed flag,
 * cleared as each showing starts, lets one claim through. Callbacks hold a Ref to the screen and
 * do nothing when it comes back null.
 */
#include "game/screens/FinishScreen.h"

#include <algorithm>
#include <string>

#include "engine/tween/Tweens.h"
#include "game/economy/Wallet.h"
#include "game/flow/LevelManager.h"
#include "game/persistence/DataDistributor.h"
#include "game/screens/EconomyScreens.h"
#include "game/screens/ScreenLog.h"
#include "game/ui/UIManager.h"

namespace Quorvi::Scripts::UITrundle {

using QuorviLab::UIBuilder::Core::UIManager;
using Quorvi::SDK::Systems::DataDistributor;
using Quorvi::SDK::Systems::LevelManager;
using Quorvi::Trundle::UI::Screens::GiftScreen;
using Quorvi::Trundle::UI::Screens::LogScreenError;
using Quorvi::Trundle::UI::Screens::LogScreenWarning;
using Quorvi::Trundle::UI::Screens::ShopScreen;

namespace {
constexpr const char* kType = "FinishScreen";
}

void FinishScreen::OnInit() {
    if (auto* button = claimButton.Get()) {
        engine::Ref<FinishScreen> self(this);
        button->OnClickEvent.Add([self] {
            if (FinishScreen* s = self.Get()) s->Claim();
        });
    } else {
        LogScreenError(this, kType, "no claimButton set; the race's coins cannot be claimed");
    }
    if (!tableView) LogScreenError(this, kType, "no tableView set; the results are not shown");
    const LevelManager* lm = LevelManager::I();
    // Falls back to level 1 when there is no manager or the current level has no name.
    const int number = lm && !lm->GetCurrentLevel().name.empty() ? lm->GetCurrentLevel().number : 1;
    if (engine::Text* t = level.Get()) t->text = "Level " + std::to_string(number) + " Completed!";
}

void FinishScreen::OnShowEnd() {
    // Ends what an earlier showing may have left running before the chain starts again.
    coinsTween.Kill(false);
    if (auto* table = tableView.Get()) table->StopTableAnimation();
    if (auto* income = incomeView.Get()) {
        income->Init();  // a nested view nobody set up would not come on
        income->Show(true, true);
    }
    engine::Ref<FinishScreen> self(this);
    AnimateCoins().OnComplete([self] {
        FinishScreen* s = self.Get();
        if (!s) return;
        if (auto* table = s->tableView.Get()) {
            table->StartAnimation([self] {
                if (FinishScreen* f = self.Get()) f->ShowClaim();
            });
        } else {
            s->ShowClaim();
        }
    });
}

engine::Tween FinishScreen::AnimateCoins() {
    coinsTween.Kill(false);
    // Has to be read before Claim banks the coins: with 130 current and 100 saved it is 30, and
    // after banking the difference is 0.
    earned = std::max(0, Quorvi::Trundle::Economy::Wallet::Earned());
    // Ignores the time scale, so a paused or slowed game does not hold up the count.
    coinsTween = engine::tweens::Counter(engine::Ref<FinishScreen>(this), 0, earned, coinsFillDuration,
                                         [](FinishScreen* s, int v) {
                                             s->shownCoins = v;
                                             if (engine::Text* t = s->coinsCountSign.Get())
                                                 t->text = "+" + std::to_string(v);
                                         })
                     .SetIgnoreTimeScale();
    return coinsTween;
}

void FinishScreen::ShowClaim() {
    if (auto* r = rays.Get()) {
        r->Init();
        r->Play();
        r->Show(true, true);
    }
    auto* button = claimButton.Get();
    if (!button) return;
    button->Init();  // does nothing for a button already set up
    engine::Ref<Quorvi::Trundle::UI::Buttons::BounceButtonView> b(button);
    // Queued before Show, so the entry is there even if the show ends at once.
    button->ShowEndEventsQueue.push_back([b] {
        if (auto* v = b.Get()) v->StartBounceAnimation();
    });
    button->Show(true, true);
}

void FinishScreen::StoreCoins() {
    const int current = DataDistributor::CurrentCoins().Value();
    const int saved = DataDistributor::SavedCoins().Value();
    // Equal values pass and bank no gain; 90 current against 100 saved returns here, and Claim
    // still goes on to the next screen.
    if (current < saved) {
        LogScreenWarning(this, kType,
                         "CurrentCoins (" + std::to_string(current) + ") is below SavedCoins (" +
                             std::to_string(saved) + "); the stored coins are kept");
        return;
    }
    Quorvi::Trundle::Economy::Wallet::Claim();
}

void FinishScreen::Claim() {
    if (claimed) return;
    // Set before any other work, so a second tap during the steps below returns at once.
    claimed = true;
    if (auto* table = tableView.Get()) table->StopTableAnimation();
    // Banking comes before any level load, because Counter's Start resets CurrentCoins from the
    // bank and unbanked coins would be lost.
    StoreCoins();

    UIManager* ui = UIManager::I();
    const ShopScreen* shop = ui ? ui->GetWindow<ShopScreen>() : nullptr;
    // Three outcomes: empty means no shop to ask, false means nothing is left to unlock, true
    // means a gift can be offered.
    const std::optional<bool> locked = shop ? shop->AnyItemLocked() : std::nullopt;
    if (!locked) {
        LogScreenError(this, kType, "no ShopScreen with a shop; no gift is offered and the next level loads");
        LoadNextLevel();
        return;
    }
    if (!*locked) {
        LoadNextLevel();
        return;
    }
    // ui cannot be null here, since locked holds a value only when ui returned a shop.
    const GiftScreen* gift = ui->GetWindow<GiftScreen>();
    if (!gift || gift->Ignore) {
        LogScreenError(this, kType, "no GiftScreen registered with the UIManager; the next level loads");
        LoadNextLevel();
        return;
    }
    ui->Show<GiftScreen>(true, true, true);
}

void FinishScreen::LoadNextLevel() {
    if (LevelManager* lm = LevelManager::I())
        lm->LoadNext(false);
    else
        LogScreenError(this, kType, "no LevelManager; the next level cannot be loaded");
}

void FinishScreen::OnDestroy() {
    coinsTween.Kill(false);
    ScreenView::OnDestroy();
}

void FinishScreen::ExposeState(engine::Json& out) const {
    ScreenView::ExposeState(out);
    out["earned"] = earned;
    out["shownCoins"] = shownCoins;
    out["claimed"] = claimed;
}

}  // namespace Quorvi::Scripts::UITrundle
