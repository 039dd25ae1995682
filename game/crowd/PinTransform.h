#pragma once
// FixRotation and FreezePosition: pin an object's local rotation or local
// position after every frame, whatever animation or physics moved it during
// the frame (a car's body part that must not wobble, a marker that must stay
// put under a moving parent).
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Quorvi::ProjectSpecific::CarCharacter {

class FixRotation : public engine::Behaviour {
public:
    engine::Vector3 targetRotation{0, 0, 0};  // local Euler angles, degrees

    void LateUpdate() override { transform()->SetLocalEulerAngles(targetRotation); }
    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("targetRotation", &FixRotation::targetRotation);
    }
};

class FreezePosition : public engine::Behaviour {
public:
    engine::Vector3 targetPosition{0, 0, 0};  // local position, metres

    void LateUpdate() override { transform()->SetLocalPosition(targetPosition); }
    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("targetPosition", &FreezePosition::targetPosition);
    }
};

}  // namespace Quorvi::ProjectSpecific::CarCharacter
