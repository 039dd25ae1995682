#pragma once
// WashingStation: a car wash across the track. A car entering it is shoved
// sideways at once (a medium tap for the player's car) and stops the
// station's mover for good; 0.45 s later `removeAmount` of its dudes are
// washed off and its dude count lowered by that whole amount. Only colliders
// whose own object carries a PusherSpawner and a CarModifiers count.
//
// The delayed wash belongs to the station: it ends with the station, and it
// does nothing when the car, its spawner or its car model is gone by then.
//
// Limp dudes inside the station are blown along: every physics step each one
// gets `washForce` as an impulse on its chest. A limp dude is found either
// by a collider on its own object, or by its chest body's collider for the
// dudes this station washed off (their colliders are on the ragdoll twin, so
// they never report as the dude's own object). Dudes without a chest body
// are left alone.
//
// The jets are switched by the station's animation events, which call them by
// these names: StopJets() plays every jet, StartJets() stops them.
#include <vector>

#include "engine/async/Routine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Effects.h"
#include "game/crowd/CarModifiers.h"
#include "game/crowd/Dudes.h"
#include "game/crowd/PusherSpawner.h"
#include "game/obstacles/HazardSupport.h"
#include "game/obstacles/ObstacleStats.h"
#include "game/obstacles/PatrolObject.h"

namespace Quorvi::Trundle::Obstacles {

class WashingStation : public engine::Behaviour {
public:
    // Scaled seconds between the shove and the wash.
    static constexpr float kWashDelay = 0.45f;

    // ---- designer data ----
    std::vector<engine::Ref<engine::ParticleSystem>> jets;
    int removeAmount = 1;             // dudes washed off per car; 0 or less washes none
    float pushForce = 1000;           // N*s per unit of sideways offset
    float minimalPushForce = 1000;    // N*s
    float pushTorque = 1000;          // N*m*s per unit of sideways offset
    float minimalPushTorque = 1000;   // N*m*s
    engine::Vector3 washForce{0, 0, 0};  // N*s, world axes, given every physics step
    engine::Ref<::Level::PatrolObject> patrolObject;  // optional: the station's mover

    // ---- runtime ----
    ObstacleStats stats;

    // Washes `removeAmount` dudes off this car (nothing below 1).
    void RemoveDudes(PusherSpawner* pusherSpawner, CarModifiers* modifiers);
    void StopJets();   // plays the jets
    void StartJets();  // stops the jets

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;

    // The stats; "washedDudes": dudes washed off still on their way out.
    void ExposeState(engine::Json& out) const override;
    static void Reflect(engine::Fields& f);

private:
    engine::Routine WashLater(engine::Ref<engine::GameObject> carObject, engine::Ref<PusherSpawner> spawner,
                              engine::Ref<CarModifiers> car);
    JointHolder* WashedDudeWithChest(const engine::RigidBody* body);

    std::vector<engine::Ref<JointHolder>> washed_;  // washed off here, until destroyed
};

}  // namespace Quorvi::Trundle::Obstacles
