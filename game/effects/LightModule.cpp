/*
 * Turns the light to the first preset that matches the camera type; later duplicates are ignored,
 * and without a light or a match nothing changes.
 */
#include "game/effects/LightModule.h"

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace Quorvi::Trundle::ProjectSpecific {

void LightModule::ChangeLight(Enums::CameraType cameraType) {
    engine::Light* l = light.Get();
    if (!l) return;
    for (const LightPreset& p : lightRotations) {
        if (p.cameraType != cameraType) continue;
        l->transform()->SetRotation(engine::math::Euler(p.rotation));
        return;
    }
}

}  // namespace Quorvi::Trundle::ProjectSpecific
