/*
 * Ties the claim button to a reload of the current level and keeps its bounce going. OnInit adds
 * the click handler, OnEnable and OnShowStart both start the bounce, and a click ends in Claim.
 * The claimed flag, cleared by OnShowStart, lets one load through per showing.
 */
#include "game/screens/LoseScreen.h"

#include "game/flow/LevelManager.h"
#include "game/screens/ScreenLog.h"

namespace Quorvi::Scripts::UITrundle {

using Quorvi::SDK::Systems::LevelManager;
using Quorvi::Trundle::UI::Screens::LogScreenError;

void LoseScreen::OnInit() {
    if (auto* button = claimButton.Get()) {
        engine::Ref<LoseScreen> self(this);
        // The handler keeps a Ref and asks it for the screen at each click, so it does nothing
        // when the Ref yields none.
        button->OnClickEvent.Add([self] {
            if (LoseScreen* s = self.Get()) s->Claim();
        });
    } else {
        LogScreenError(this, "LoseScreen", "no claimButton set; the level cannot be replayed from here");
    }
}

void LoseScreen::OnEnable() {
    ScreenView::OnEnable();
    if (auto* button = claimButton.Get()) button->StartBounceAnimation();
}

// A show of a screen that is still fading out brings no OnEnable: the
// bounce starts with the show as well.
void LoseScreen::OnShowStart() {
    claimed = false;
    if (auto* button = claimButton.Get()) button->StartBounceAnimation();
}

void LoseScreen::Claim() {
    if (claimed) return;
    LevelManager* lm = LevelManager::I();
    if (!lm) {
        LogScreenError(this, "LoseScreen", "no LevelManager; the level cannot be replayed");
        return;
    }
    // Stays false when no manager was found, so a later tap in the same showing can still claim.
    claimed = true;
    lm->LoadCurrent(false);
}

void LoseScreen::ExposeState(engine::Json& out) const {
    ScreenView::ExposeState(out);
    out["claimed"] = claimed;
}

}  // namespace Quorvi::Scripts::UITrundle
