#include "app/Autostart.h"

#include <memory>

#include "engine/input/Input.h"
#include "game/flow/GameStates.h"

namespace {

// Whether the running level waits in its menu for the race to start (true
// too when the level has no game state machine: nothing can tell otherwise).
bool LevelWaitsInMenu() {
    using Quorvi::Trundle::Core::GameManager::GameManager;
    using Quorvi::Trundle::Enums::GameStateType;
    const GameManager* states = GameManager::I();
    return !states || !states->Fsm() || states->Fsm()->CurrentState() == GameStateType::InMainMenu;
}

}  // namespace

void HoldSteeringFromFirstFrame(engine::World& world, float horizontal) {
    auto holding = std::make_shared<bool>(false);
    world.AddSystem(engine::Stage::InputFeed, [holding, horizontal] {
        if (LevelWaitsInMenu()) {
            // Any steering already fed starts the race as well.
            if (engine::Input::Steering().x == 0) {
                engine::Input::SetSteering(horizontal, 0);
                *holding = true;
            }
        } else if (*holding) {
            // The race is on: straight ahead, unless someone else steers now.
            if (engine::Input::Steering().x == horizontal) engine::Input::SetSteering(0, 0);
            *holding = false;
        }
    });
}
