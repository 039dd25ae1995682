/*
 * Wires the menu and race states into the level's state machine. Each of the two lists its ways
 * out in OnInit, pairing a target state with the action to run. Steering in the menu requests the
 * race, whose action shows the race screen; the race's own exits call Win or Lose on the level's
 * game manager. That class is called LevelRunner here because this namespace has a GameManager of
 * its own.
 */
#include "game/flow/GameStates.h"

#include "engine/core/Log.h"
#include "game/flow/FlowScreens.h"
#include "game/flow/GameManager.h"
#include "game/ui/UIManager.h"

namespace Quorvi::Trundle::Core::GameManager {

using QuorviLab::UIBuilder::Core::UIManager;
using LevelRunner = Quorvi::SDK::Systems::GameManager;

void GameManager::Start() {
    instance = this;
    InitFSM(states);
    Fsm()->SetStartState(GameStateType::InMainMenu);
}

void InMainMenuState::OnInit() {
    transitions()->emplace_back(GameStateType::InGame, [this] { ToInGameTransition(); });
}

void InMainMenuState::UpdateState() {
    auto* c = controller.Get();
    ::VizuDide::InputAdapter* input = c ? c->Input() : nullptr;
    // This is checked on every update, so the flag keeps the error to one log entry while the
    // input stays missing.
    if (!input) {
        if (!reportedNoInput)
            engine::Log::Error("InMainMenuState on \"" + gameObject()->name() +
                               "\": no player controller with an input adapter; steering cannot start the race");
        reportedNoInput = true;
        return;
    }
    if (input->GetHorizontalAxis() != 0.f && input->GetHorizontalAxis() != 0.f)
        fsm()->RequestChangeState(GameStateType::InGame);
}

void InMainMenuState::ToInGameTransition() {
    if (UIManager* ui = UIManager::I())
        ui->Show<Quorvi::Scripts::UITrundle::GameScreen>(true, true, true);
    else
        engine::Log::Error("InMainMenuState: no UIManager in the scene; the race screen is not shown");
}

void InGameState::OnInit() {
    transitions()->emplace_back(GameStateType::PlayerWin, [this] { ToPlayerWinTransition(); });
    transitions()->emplace_back(GameStateType::Playerlose, [this] { ToPlayerLoseTransition(); });
}

void InGameState::ToPlayerWinTransition() {
    // Win ignores a race that has already ended, so arriving here after a direct call does no
    // harm.
    if (LevelRunner* gm = LevelRunner::I()) gm->Win();
}

void InGameState::ToPlayerLoseTransition() {
    if (LevelRunner* gm = LevelRunner::I()) gm->Lose();
}

}  // namespace Quorvi::Trundle::Core::GameManager
