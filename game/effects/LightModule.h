#pragma once
// Turns the scene's directional light to a preset per camera: the shop view
// lights the car from one side, the race from another.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/RenderComponents.h"
#include "game/effects/CameraType.h"

namespace Quorvi::Trundle::ProjectSpecific {

// One direction of the light, for one camera.
struct LightPreset {
    Enums::CameraType cameraType = Enums::CameraType::Game;
    engine::Vector3 rotation{0, 0, 0};  // world Euler angles, degrees

    static void Reflect(engine::Fields& f) {
        f.Add("cameraType", &LightPreset::cameraType).Add("rotation", &LightPreset::rotation);
    }
};

class LightModule : public engine::Behaviour {
public:
    engine::Ref<engine::Light> light;         // the light to turn
    std::vector<LightPreset> lightRotations;  // the first preset of a camera type wins

    // Sets the light's world rotation to the first preset of this camera
    // type. No such preset, or no light: nothing changes.
    void ChangeLight(Enums::CameraType cameraType);

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("light", &LightModule::light).Add("lightRotations", &LightModule::lightRotations);
    }
};

}  // namespace Quorvi::Trundle::ProjectSpecific
