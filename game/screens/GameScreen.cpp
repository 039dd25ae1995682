/*
 * Fills the level labels once from the level manager at Start and turns the restart button's click
 * into a reload through that same manager. Setup can come from OnInit or from Start, whichever
 * runs first. The restarted flag blocks further loads until the next OnShowStart clears it.
 */
#include "game/screens/GameScreen.h"

#include <string>

#include "game/flow/LevelManager.h"
#include "game/screens/ScreenLog.h"

namespace Quorvi::Scripts::UITrundle {

using Quorvi::SDK::Systems::LevelManager;
using Quorvi::Trundle::UI::Screens::LogScreenError;

namespace {
// The level manager's current level, 1 without one.
int CurrentLevelNumber() {
    const LevelManager* lm = LevelManager::I();
    // An empty name counts as no current level, so the number is not read then.
    if (!lm || lm->GetCurrentLevel().name.empty()) return 1;
    return lm->GetCurrentLevel().number;
}
}  // namespace

void GameScreen::OnInit() { Wire(); }

void GameScreen::Start() {
    ScreenView::Start();
    Wire();  // a screen nobody set up still gets its button
    SetLevel(CurrentLevelNumber());
}

void GameScreen::Wire() {
    // OnInit and Start both come here; a second pass would add a second click handler and log the
    // errors again.
    if (wiredRestart) return;
    wiredRestart = true;
    if (auto* button = restartBtn.Get()) {
        engine::Ref<GameScreen> self(this);
        button->OnClickEvent.Add([self] {
            if (GameScreen* s = self.Get()) s->Restart();
        });
    } else {
        LogScreenError(this, "GameScreen", "no restartBtn set; the level cannot be restarted");
    }
    if (!timer) LogScreenError(this, "GameScreen", "no timer set; the start countdown cannot run");
}

void GameScreen::SetLevel(int value) {
    if (value <= 0) return;
    level = value;
    if (auto* t = bigLvlText.Get()) t->text = "Level " + std::to_string(value);
    if (auto* t = levelCurrent.Get()) t->text = std::to_string(value);
    // Widened before adding, as 2147483647 + 1 would overflow an int.
    if (auto* t = levelNext.Get()) t->text = std::to_string(static_cast<long long>(value) + 1);
}

void GameScreen::Restart() {
    if (restarted) return;
    LevelManager* lm = LevelManager::I();
    if (!lm) {
        LogScreenError(this, "GameScreen", "no LevelManager; the level cannot be restarted");
        return;
    }
    // Set only once a manager is found, so a tap that failed can be tried again.
    restarted = true;
    lm->LoadCurrent(false);
}

void GameScreen::ExposeState(engine::Json& out) const {
    ScreenView::ExposeState(out);
    out["level"] = level;
    out["restarted"] = restarted;
}

}  // namespace Quorvi::Scripts::UITrundle
