#pragma once
// The top-level state of a level: main menu, race, player won, player lost.
//
// The machine starts in the main menu. The first steering input there (the
// player controller's input adapter reads non-zero twice in a row) moves it
// to the race and shows the race screen. The transitions out of the race
// exist and end the race through the level's game manager; the race result
// normally reaches the game manager directly (finish line, death zone).
// Every transition taken logs "Transition from A to B (time:t)".
#include <vector>

#include "engine/reflect/Type.h"
#include "game/core/FsmBehaviour.h"
#include "game/core/FsmBehaviourState.h"
#include "game/crowd/Characters.h"

namespace Quorvi::Trundle::Enums {
enum class GameStateType : int32_t { InMainMenu = 0, InGame = 1, PlayerWin = 2, Playerlose = 3 };
}

ENGINE_ENUM_NAMES(Quorvi::Trundle::Enums::GameStateType,
                  {{Quorvi::Trundle::Enums::GameStateType::InMainMenu, "InMainMenu"},
                   {Quorvi::Trundle::Enums::GameStateType::InGame, "InGame"},
                   {Quorvi::Trundle::Enums::GameStateType::PlayerWin, "PlayerWin"},
                   {Quorvi::Trundle::Enums::GameStateType::Playerlose, "Playerlose"}});

namespace Quorvi::Trundle::Core::GameManager {

using Quorvi::Trundle::Enums::GameStateType;

// A state without behaviour of its own (the win and lose states); the base
// of the others.
class GameManagerState : public FsmBehaviourState<GameStateType> {
public:
    void UpdateState() override {}
    static void Reflect(engine::Fields& f) { FsmBehaviourState::Reflect(f); }

protected:
    void OnInit() override {}
};

class GameManager : public FsmBehaviour<GameStateType> {
public:
    std::vector<engine::Ref<GameManagerState>> states;

    // The machine of the level; set on its first frame.
    static GameManager* I() { return instance.Get(); }

    void Start() override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("states", &GameManager::states);
    }

private:
    static inline engine::Ref<GameManager> instance;
};

class InMainMenuState : public GameManagerState {
public:
    engine::Ref<Quorvi::SDK::VizuDide::PlayerController> controller;  // whose input adapter is read

    void UpdateState() override;

    static void Reflect(engine::Fields& f) {
        GameManagerState::Reflect(f);
        f.Add("controller", &InMainMenuState::controller);
    }

protected:
    void OnInit() override;

private:
    void ToInGameTransition();
    bool reportedNoInput = false;
};

class InGameState : public GameManagerState {
public:
    static void Reflect(engine::Fields& f) { GameManagerState::Reflect(f); }

protected:
    void OnInit() override;

private:
    void ToPlayerWinTransition();
    void ToPlayerLoseTransition();
};

}  // namespace Quorvi::Trundle::Core::GameManager
