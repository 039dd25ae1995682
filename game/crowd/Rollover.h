#pragma once
// A car's roll-over guard and what switches it.
//
// AntiRolloverBehaviour (on a car) switches the car's rotation clamp on and
// off. A FallDetector volume switches the guard off while a car is inside it
// (airborne over a jump, where the car must be free to tip) and back on when
// the car leaves; a death zone switches a bot's guard on.
#include "engine/core/GameObject.h"
#include "game/obstacles/ClampRotation.h"

namespace Quorvi::Trundle {

class AntiRolloverBehaviour : public engine::Behaviour {
public:
    // ---- designer data ----
    engine::Ref<Utils::ClampRotation> counterRolloverComponent;  // the car's rotation clamp

    // The clamp on or off; nothing without a clamp.
    void Enable(bool value);

    // "clampEnabled": the clamp's state, null without a clamp.
    void ExposeState(engine::Json& out) const override;
    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("counterRolloverComponent", &AntiRolloverBehaviour::counterRolloverComponent);
    }
};

class FallDetector : public engine::Behaviour {
public:
    // Only the collider's own object is looked at, as for every track volume.
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    static void Reflect(engine::Fields& f) { Behaviour::Reflect(f); }
};

}  // namespace Quorvi::Trundle
