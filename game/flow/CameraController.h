#pragma once
// The race camera rig: follows the player's car after every frame at a fixed
// sideways and forward offset, never turns, and swaps to the shop camera (and
// the shop's light) while the shop is open. Camera shakes go through it.
//
// The rig keeps the height it was placed at. `offset.y` is not applied: a
// camera that subtracted it every frame would sink (or climb) without end, so
// a non-zero `offset.y` is reported once as a warning and otherwise ignored.
// Without a player the rig stays where it is.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderComponents.h"
#include "game/core/SingleScript.h"
#include "game/effects/LightModule.h"

namespace Quorvi::ProjectSpecific {

// What the rig's shaker offers: a shake of a given size, started at once and
// left to run its course. The camera shaker component implements it.
class ICameraShaker {
public:
    virtual ~ICameraShaker() = default;
    virtual void StartShake(float magnitude) = 0;
};

class CameraController : public QuorviLab::Utility::Singleton::SingleScript<CameraController> {
public:
    engine::Ref<engine::GameObject> player;  // followed: the player's car
    engine::Vector3 offset{0, 0, 0};         // metres; the rig sits at player - offset (x and z)
    engine::Ref<engine::Camera> mainCamera;  // the race camera
    engine::Ref<engine::Camera> shopCamera;
    engine::Ref<engine::Behaviour> shaker;   // a behaviour that is an ICameraShaker; absent = no shakes
    engine::Ref<Quorvi::Trundle::ProjectSpecific::LightModule> lightModule;

    engine::Camera* MainCamera() const { return mainCamera.Get(); }

    void LateUpdate() override;

    // true: the shop camera shows and the light takes its shop preset;
    // false: back to the race camera and the game preset.
    void ToggleShopCamera(bool state);
    // Starts a shake of this size on the shaker; nothing without one.
    void Shake(float magnitude);

    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("player", &CameraController::player)
            .Add("offset", &CameraController::offset)
            .Add("mainCamera", &CameraController::mainCamera)
            .Add("shopCamera", &CameraController::shopCamera)
            .Add("shaker", &CameraController::shaker)
            .Add("lightModule", &CameraController::lightModule);
    }

private:
    bool warnedOffsetY_ = false;
};

}  // namespace Quorvi::ProjectSpecific
