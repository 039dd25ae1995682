#pragma once
// DamageObstacle: a trigger volume that hits every car entering it once,
// until that car leaves again. A hit, in order: a medium tap for the
// player's car; the car's effect (when `useEffect`); the listed components
// switched off for good; the sideways shove (when `useForce`); and
// `removeDudesCount` dudes knocked off, the car's dude count lowered by that
// whole amount.
//
// Only colliders whose own object carries both a PusherSpawner and a
// CarModifiers count. A car on `sufferedDamageCars` is not hit again until
// it leaves the volume; so a car staying inside is hit once, and two cars
// once each.
#include <vector>

#include "engine/core/GameObject.h"
#include "game/crowd/CarModifiers.h"
#include "game/crowd/Enums.h"
#include "game/crowd/PusherSpawner.h"
#include "game/obstacles/HazardSupport.h"
#include "game/obstacles/ObstacleStats.h"

namespace Quorvi::Trundle::Obstacles {

class DamageObstacle : public engine::Behaviour {
public:
    // ---- designer data ----
    int removeDudesCount = 2;  // dudes knocked off per hit; 0 or less takes none
    Enums::ObstacleType obstacleTypeType = Enums::ObstacleType::Kicker;  // how they leave
    bool useEffect = false;
    Enums::CarModifiersEffect effectType = Enums::CarModifiersEffect::Squash;
    bool useForce = false;            // shove the car sideways
    float pushForce = 1000;           // N*s per unit of sideways offset
    float minimalPushForce = 1000;    // N*s
    float pushTorque = 1000;          // N*m*s per unit of sideways offset
    float minimalPushTorque = 1000;   // N*m*s
    std::vector<engine::Ref<engine::Behaviour>> componentsToDisableOnHit;  // empty slots skipped

    // ---- runtime ----
    std::vector<engine::Ref<CarModifiers>> sufferedDamageCars;  // hit and still inside
    ObstacleStats stats;

    // The sideways shove of this obstacle; nothing for a car without a body.
    void PushCar(CarModifiers* modifiers);
    // Knocks `removeDudesCount` dudes off the car (nothing below 1).
    void RemoveDudes(PusherSpawner* pusherSpawner, CarModifiers* modifiers);
    // True while the car has been hit and has not left yet.
    bool CheckDamagedCar(const CarModifiers* car) const;

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    // The stats; "sufferedDamageCars": names of the cars' objects.
    void ExposeState(engine::Json& out) const override;
    static void Reflect(engine::Fields& f);

private:
    ShoveForces Forces() const { return {pushForce, minimalPushForce, pushTorque, minimalPushTorque}; }
    void ForgetDestroyedCars();
};

}  // namespace Quorvi::Trundle::Obstacles
