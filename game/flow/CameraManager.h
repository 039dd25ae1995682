#pragma once
// A small camera mover: tweens a camera to a marked place and turn, and the
// list of such marks by name. The race does not use them; they are kept for
// menus that glide the camera between views.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderComponents.h"
#include "engine/tween/Tween.h"
#include "game/core/SingleScript.h"

namespace Quorvi::SDK::Systems {

// The marks of CameraPositions, by index.
enum class CameraPosition { MainMenu = 0, Shop = 1 };

class CameraManager : public QuorviLab::Utility::Singleton::SingleScript<CameraManager> {
public:
    engine::Ref<engine::Camera> camera;
    engine::Ease easeType = engine::Ease::OutQuad;
    float moveDuration = 1;  // seconds

    engine::Camera* Camera() const { return camera.Get(); }

    // Moves the camera to the point's world position and turns it to the
    // point's rotation (shortest way), both over moveDuration with easeType.
    // No camera or no point: nothing.
    void MoveCameraToPoint(engine::Transform* point);

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("camera", &CameraManager::camera)
            .Add("easeType", &CameraManager::easeType)
            .Add("moveDuration", &CameraManager::moveDuration);
    }
};

}  // namespace Quorvi::SDK::Systems

ENGINE_ENUM_NAMES(Quorvi::SDK::Systems::CameraPosition, {{Quorvi::SDK::Systems::CameraPosition::MainMenu, "MainMenu"},
                                                         {Quorvi::SDK::Systems::CameraPosition::Shop, "Shop"}});

// The camera marks of the scene, one per CameraPosition.
class CameraPositions : public QuorviLab::Utility::Singleton::SingleScript<CameraPositions> {
public:
    std::vector<engine::Ref<engine::GameObject>> positions;  // indexed by CameraPosition

    // The mark of this position; null when the list has none there.
    engine::GameObject* GetPosition(Quorvi::SDK::Systems::CameraPosition position) const;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("positions", &CameraPositions::positions);
    }
};
