/*
 * Runs the one-time work of a scene's first frame: initialising managers in order, joining the
 * placed dude to its car, and holding the race until the state machine reaches InGame. The
 * components share no state with one another and reach the managers through their singletons.
 */
#include "game/flow/StartUp.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/economy/CoinsManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameStates.h"
#include "game/flow/LevelManager.h"
#include "game/flow/ProgressModule.h"
#include "game/ui/UIManager.h"

namespace Quorvi::SDK::Systems {

void InitManager::Start() {
    auto missing = [this](const char* manager) {
        engine::Log::Error("InitManager on \"" + gameObject()->name() + "\": no " + manager + " in the scene");
    };
    if (auto* coins = CoinsManager::I())
        coins->Init();
    else
        missing("CoinsManager");
    if (auto* ui = QuorviLab::UIBuilder::Core::UIManager::I())
        ui->Init();
    else
        missing("UIManager");
    if (auto* progress = ProgressManager::I())
        progress->Init();
    else
        missing("ProgressManager");
}

void InitialLevel::Start() {
    JointHolder* d = dude.Get();
    if (d) d->ExecuteConnection(car.Get(), true);
    // Played whether or not the dude managed to join.
    if (auto* coin = dudeCoinTrigger.Get()) coin->CollectionFeedback();
    // Read after ExecuteConnection, which is what can set it; returning here keeps the level from
    // being loaded twice.
    if (d && d->isConnected) return;  // the connector loads the level on arrival
    engine::Log::Error("InitialLevel on \"" + gameObject()->name() + "\": the dude could not join the car; loading the level now");
    if (LevelManager* lm = LevelManager::I())
        lm->LoadCurrent(false);
    else
        engine::Log::Error("InitialLevel on \"" + gameObject()->name() + "\": no LevelManager; no level is loaded");
}

}  // namespace Quorvi::SDK::Systems

namespace Quorvi::Trundle {

void Managers::Start() {
    if (auto* coins = Quorvi::SDK::Systems::CoinsManager::I())
        coins->Init();
    else
        engine::Log::Error("Managers on \"" + gameObject()->name() + "\": no CoinsManager in the scene");
    if (auto* lm = Quorvi::SDK::Systems::LevelManager::I())
        lm->Init();
    else
        engine::Log::Error("Managers on \"" + gameObject()->name() + "\": no LevelManager in the scene");
}

// Counting from 0 makes the first Update that finds a runner read 1 and pause the race.
void SteeringRaceStart::Start() { framesSinceStart = 0; }

void SteeringRaceStart::Update() {
    using Quorvi::Trundle::Core::GameManager::GameManager;
    using Quorvi::Trundle::Enums::GameStateType;
    auto* runner = Quorvi::SDK::Systems::GameManager::I();
    if (!runner) return;
    ++framesSinceStart;
    if (!paused && framesSinceStart >= 1) {
        paused = true;
        runner->Pause();
    }
    GameManager* states = GameManager::I();
    // Requires `paused` so that a release always follows a pause; both can happen in one Update if
    // the machine is already in InGame.
    if (paused && !released && states && states->Fsm() && states->Fsm()->CurrentState() == GameStateType::InGame) {
        released = true;
        runner->StartLevel();
        runner->Unpause();
        // The work is done once, so the component switches itself off and stops polling the state
        // machine.
        SetEnabled(false);
    }
}

}  // namespace Quorvi::Trundle
