#pragma once
// WindBehaviour: streaks of wind around the camera while the player's car is
// fast. The wind plays while the car's speed (m/s) is above `KPH` * 3.6 and
// stops at or below it. (The threshold is multiplied, not divided: `KPH` 10
// means 36 m/s. Levels are tuned to that figure.)
//
// The car's rigid body is found through the game manager: its racer
// register's player car, that car's physics container, its body. Until every
// link exists (the player's car registers on its own first frame, which may
// come after this one's) the wind looks again every frame; the first miss is
// logged once: "some field in this chain rb are null, wind cannot be played".
#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Effects.h"

namespace Quorvi::ProjectSpecific::GameplayContent {

class WindBehaviour : public engine::Behaviour {
public:
    // ---- designer data ----
    engine::Ref<engine::ParticleSystem> wind;
    float KPH = 0;  // speed threshold; compared with m/s after multiplying by 3.6

    // ---- runtime ----
    engine::Ref<engine::RigidBody> PlayerRigidbody;

    void Start() override;
    void Update() override;

    // "PlayerRigidbody": the body's object name or null; "windPlaying".
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("wind", &WindBehaviour::wind).Add("KPH", &WindBehaviour::KPH);
    }

private:
    // Looks the body up; false (and the error, the first time) when a link is missing.
    bool FindPlayerBody();
    bool reported = false;
};

}  // namespace Quorvi::ProjectSpecific::GameplayContent
