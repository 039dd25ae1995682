/*
 * Handles a car driving into the wall and reports the wall's state. The trigger handler first
 * drops spent walls and objects without CarModifiers, then stops the mover and plays the player's
 * feedback. The check for a body comes after that, so those effects can repeat with another car
 * until one is really slowed.
 */
#include "game/obstacles/BrickWall.h"

#include "engine/physics/Collider.h"
#include "game/crowd/CarModifiers.h"
#include "game/effects/VibrationWrapper.h"
#include "game/flow/CameraController.h"
#include "game/obstacles/HazardSupport.h"

namespace Quorvi::Trundle::Obstacles {

using Quorvi::ProjectSpecific::CameraController;
using Quorvi::SDK::Wrappers::VibrationWrapper;

void BrickWall::OnTriggerEnter(engine::Collider* other) {
    // isActive is designer data too, so a wall saved with it off never reacts.
    if (!other || !isActive) return;
    CarModifiers* car = other->gameObject()->GetComponent<CarModifiers>();
    if (!car) return;
    if (::Level::PatrolObject* mover = patrolObj.Get()) mover->SetEnabled(false);
    if (IsPlayerCar(car)) {
        if (CameraController* camera = CameraController::I()) camera->Shake(shakeMagnitude);
        VibrationWrapper::HeavyImpact();
    }
    if (!car->physContainer) return;  // no body to stop: the wall waits for the next car
    car->SlowTheCarImmediately(speedReductionFactor);
    isActive = false;
    stats.Hit();
}

void BrickWall::ExposeState(engine::Json& out) const {
    stats.Write(out);
    out["isActive"] = isActive;
}

}  // namespace Quorvi::Trundle::Obstacles
