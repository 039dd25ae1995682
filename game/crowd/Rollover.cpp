/*
 * Passes trigger events from a volume to the rotation clamp of the car that touched it. Entering
 * finds the guard on the collider's object and disables its clamp; leaving enables it again. No
 * count of overlapping volumes is kept, so the latest event decides the state.
 */
#include "game/crowd/Rollover.h"

#include "engine/physics/Collider.h"

namespace Quorvi::Trundle {

void AntiRolloverBehaviour::Enable(bool value) {
    if (Utils::ClampRotation* clamp = counterRolloverComponent.Get()) clamp->SetEnabled(value);
}

void AntiRolloverBehaviour::ExposeState(engine::Json& out) const {
    const Utils::ClampRotation* clamp = counterRolloverComponent.Get();
    out["clampEnabled"] = clamp ? engine::Json(clamp->enabled()) : engine::Json(nullptr);
}

namespace {

// Null for a null collider or an object without a guard, so both trigger handlers ignore anything
// that is not a guarded car.
AntiRolloverBehaviour* GuardOf(engine::Collider* other) {
    return other ? other->gameObject()->GetComponent<AntiRolloverBehaviour>() : nullptr;
}

}  // namespace

void FallDetector::OnTriggerEnter(engine::Collider* other) {
    if (AntiRolloverBehaviour* guard = GuardOf(other)) guard->Enable(false);
}

void FallDetector::OnTriggerExit(engine::Collider* other) {
    if (AntiRolloverBehaviour* guard = GuardOf(other)) guard->Enable(true);
}

}  // namespace Quorvi::Trundle
