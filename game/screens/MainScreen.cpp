/*
 * Runs the menu's two ways out, into the race and into the shop, and keeps the coin label up to
 * date. Wire attaches the clicks once, while Start subscribes to the coin total and launches the
 * routine that pauses the game. Both clicks look up the UIManager first and change nothing without
 * it. After that, a missing timer, GameManager or camera is logged and the rest of the switch
 * still goes ahead.
 */
#include "game/screens/MainScreen.h"

#include <string>

#include "game/flow/CameraController.h"
#include "game/flow/GameManager.h"
#include "game/persistence/DataDistributor.h"
#include "game/screens/EconomyScreens.h"
#include "game/screens/GameScreen.h"
#include "game/screens/ScreenLog.h"
#include "game/ui/UIManager.h"

namespace Quorvi::Trundle::UI::Screens {

using QuorviLab::UIBuilder::Core::UIManager;
using Quorvi::Scripts::UITrundle::GameScreen;
using Quorvi::SDK::Systems::DataDistributor;
using Quorvi::SDK::Systems::GameManager;

namespace {
constexpr const char* kType = "MainScreen";
}

void MainScreen::OnInit() { Wire(); }

void MainScreen::Wire() {
    // OnInit and Start both call this; without the guard one tap would run each click handler
    // twice.
    if (wiredButtons) return;
    wiredButtons = true;
    engine::Ref<MainScreen> self(this);
    if (ButtonView* b = startButton.Get())
        b->OnClickEvent.Add([self] {
            if (MainScreen* s = self.Get()) s->StartClick();
        });
    else
        LogScreenError(this, kType, "no startButton set; the race cannot be started from the menu");
    if (ButtonView* b = shopButton.Get())
        b->OnClickEvent.Add([self] {
            if (MainScreen* s = self.Get()) s->ShopClick();
        });
    else
        LogScreenError(this, kType, "no shopButton set; the shop cannot be opened");
}

void MainScreen::Start() {
    ScreenView::Start();
    Wire();
    engine::Ref<MainScreen> self(this);
    // The callback gets the old and the new total and uses just the new one. The subscription is a
    // member so that OnDestroy can end it.
    coins.Connect(&DataDistributor::CurrentCoins(), [self](int, int nv) {
        if (MainScreen* s = self.Get()) s->SetCoins(nv);
    });
    engine::StartRoutine(this, PauseNextFrame());
}

engine::Routine MainScreen::PauseNextFrame() {
    co_await engine::NextFrame();
    // Looked up after the wait, so a GameManager that appears during that frame is still found.
    if (GameManager* gm = GameManager::I())
        gm->Pause();
    else
        LogScreenError(this, kType, "no GameManager in the scene; the race is not held in the menu");
}

void MainScreen::SetCoins(int value) {
    // Kept apart from the label, so ExposeState reports the total even when no coinsText is set.
    shownCoins = value;
    if (engine::Text* t = coinsText.Get()) t->text = std::to_string(value);
}

void MainScreen::SetNotifyCount(int count) {
    if (Notify* n = shopNotify.Get()) n->SetNotifyCount(count);
}

void MainScreen::StartClick() {
    if (started) return;
    UIManager* ui = UIManager::I();
    if (!ui) {
        LogScreenError(this, kType, "no UIManager in the scene; the race cannot start");
        return;
    }
    // Set after the UIManager check, so a failed tap does not use up this showing's one start. It
    // comes before the screens change, so a further click during the switch returns at the top.
    started = true;
    // The full name is needed: in this namespace a plain MainScreen means this class, not the
    // older panel.
    ui->Hide<Quorvi::Scripts::UITrundle::MainScreen>(true, true);
    GameScreen* race = ui->GetWindow<GameScreen>();
    // A missing race screen and a race screen without a timer both end up as null here and share
    // the fallback below.
    Quorvi::Trundle::UI::Timer* timer = race ? race->TimerToStart() : nullptr;
    if (timer) {
        timer->StartTimer();
    } else {
        // Without a countdown nothing would ever say "GO!": release the race now.
        LogScreenError(this, kType, "no GameScreen with a timer; the race starts without a countdown");
        if (GameManager* gm = GameManager::I()) gm->Unpause();
    }
    ui->Show<GameScreen>(true, true, true);
    if (GameManager* gm = GameManager::I())
        gm->StartLevel();
    else
        LogScreenError(this, kType, "no GameManager in the scene; the level start is not reported");
}

void MainScreen::ShopClick() {
    UIManager* ui = UIManager::I();
    // Both checks come before the first Hide, so a failed click leaves the screens as they were.
    if (!ui || !ui->GetWindow<ShopScreen>()) {
        // Hiding the menu without a shop to show would leave the player nothing to tap.
        LogScreenError(this, kType, "no ShopScreen registered with the UIManager; the shop cannot be opened");
        return;
    }
    ui->Show<ShopScreen>(false, true, true);
    Hide(true, true);
    ui->Hide<GameScreen>(true, true);
    // The screens have already switched by now, so a missing camera is only logged and the shop
    // stays open.
    if (auto* camera = Quorvi::ProjectSpecific::CameraController::I())
        camera->ToggleShopCamera(true);
    else
        LogScreenError(this, kType, "no CameraController in the scene; the shop is seen from the race camera");
}

void MainScreen::OnDestroy() { coins.Reset(); }

void MainScreen::ExposeState(engine::Json& out) const {
    ScreenView::ExposeState(out);
    out["started"] = started;
    out["coins"] = shownCoins;
}

}  // namespace Quorvi::Trundle::UI::Screens
