#pragma once
// GameScreen: the race screen. It shows the level number (a big title, the
// current and the next level beside the progress bar), holds the start
// countdown and the restart button. It is also up in the main menu, under it.
//
// The level number is the level manager's current level, or 1 without a
// level manager or a current level. The restart button loads the current
// level again, not through the main menu, once per showing of the screen:
// a second tap while the reload is on its way does nothing.
#include "engine/ui/Text.h"
#include "game/screens/Timer.h"
#include "game/ui/ClickableView.h"
#include "game/ui/ScreenView.h"

namespace Quorvi::Scripts::UITrundle {

using QuorviLab::UIBuilder::Core::UIElements::ScreenView;

class GameScreen : public ScreenView {
public:
    // ---- designer data ----
    engine::Ref<engine::Text> levelCurrent;  // number of the current level
    engine::Ref<engine::Text> levelNext;     // number of the next level
    engine::Ref<engine::Text> bigLvlText;    // "Level N"
    engine::Ref<Quorvi::Trundle::UI::Timer> timer;                  // the start countdown
    engine::Ref<QuorviLab::UIBuilder::AddOns::ButtonView> restartBtn;  // restarts the level

    Quorvi::Trundle::UI::Timer* TimerToStart() const { return timer.Get(); }

    // Nothing for a level of 0 or below; else "Level N", N and N + 1.
    void SetLevel(int level);
    // The restart button's click: LoadCurrent(false), once per showing.
    void Restart();

    void Start() override;
    // "level", "restarted".
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        ScreenView::Reflect(f);
        f.Add("levelCurrent", &GameScreen::levelCurrent)
            .Add("levelNext", &GameScreen::levelNext)
            .Add("bigLvlText", &GameScreen::bigLvlText)
            .Add("timer", &GameScreen::timer)
            .Add("restartBtn", &GameScreen::restartBtn);
    }

protected:
    void OnInit() override;
    void OnShowStart() override { restarted = false; }

private:
    void Wire();

    bool wiredRestart = false;
    bool restarted = false;
    int level = 0;
};

}  // namespace Quorvi::Scripts::UITrundle
