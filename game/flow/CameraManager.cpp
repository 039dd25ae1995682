/*
 * Glides a camera to a mark with two tweens of equal length and ease, one for place and one for
 * turn.
 */
#include "game/flow/CameraManager.h"

#include "engine/tween/Tweens.h"

namespace Quorvi::SDK::Systems {

void CameraManager::MoveCameraToPoint(engine::Transform* point) {
    engine::Camera* c = camera.Get();
    if (!c || !point) return;
    engine::Transform* t = c->transform();
    engine::tweens::Move(t, point->position(), moveDuration).SetEase(easeType);
    engine::tweens::Rotate(t, point->eulerAngles(), moveDuration).SetEase(easeType);
}

}  // namespace Quorvi::SDK::Systems

engine::GameObject* CameraPositions::GetPosition(Quorvi::SDK::Systems::CameraPosition position) const {
    const auto i = static_cast<size_t>(position);
    // With one entry in the list, Shop (1) is out of range and gives null.
    return i < positions.size() ? positions[i].Get() : nullptr;
}
