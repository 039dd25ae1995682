/*
 * Places the rig from the player's position in LateUpdate, and switches cameras, light and shakes
 * when other code asks. References are looked up at the moment of use, and a missing camera, light
 * or shaker skips only its own part.
 */
#include "game/flow/CameraController.h"

#include "engine/core/Log.h"

namespace Quorvi::ProjectSpecific {

void CameraController::LateUpdate() {
    engine::GameObject* p = player.Get();
    if (!p) return;
    if (offset.y != 0 && !warnedOffsetY_) {
        warnedOffsetY_ = true;
        engine::Log::WarningF(
            "CameraController on \"{}\": offset.y is {}; the camera keeps the height it was placed at and "
            "ignores offset.y",
            gameObject()->name(), offset.y);
    }
    engine::Transform* t = transform();
    const engine::Vector3 target = p->transform()->position();
    // A player at z 50 with offset.z 8 puts the rig at z 42; y is read back from the rig itself.
    t->SetPosition({target.x - offset.x, t->position().y, target.z - offset.z});
}

void CameraController::ToggleShopCamera(bool state) {
    if (engine::Camera* c = mainCamera.Get()) c->gameObject()->SetActive(!state);
    if (engine::Camera* c = shopCamera.Get()) c->gameObject()->SetActive(state);
    if (auto* light = lightModule.Get())
        light->ChangeLight(state ? Quorvi::Trundle::Enums::CameraType::Shop : Quorvi::Trundle::Enums::CameraType::Game);
}

void CameraController::Shake(float magnitude) {
    // The cast gives null both for an empty reference and for a behaviour that is no shaker.
    if (auto* s = dynamic_cast<ICameraShaker*>(shaker.Get())) s->StartShake(magnitude);
}

void CameraController::ExposeState(engine::Json& out) const {
    const engine::Camera* shop = shopCamera.Get();
    out["shopCamera"] = shop && shop->gameObject()->activeInHierarchy();
}

}  // namespace Quorvi::ProjectSpecific
