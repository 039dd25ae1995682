/*
 * Hits a car when it enters the trigger and remembers it until it leaves. OnTriggerEnter filters
 * the object, looks the car up in sufferedDamageCars, applies the hit and adds the car;
 * OnTriggerExit erases it, which lets the next entry hit it again. The list holds references that
 * can outlive their cars, so dead ones are cleared on the next entry by a car.
 */
#include "game/obstacles/DamageObstacle.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "game/effects/VibrationWrapper.h"

namespace Quorvi::Trundle::Obstacles {

using Quorvi::SDK::Wrappers::VibrationWrapper;

void DamageObstacle::PushCar(CarModifiers* modifiers) {
    if (modifiers) SideShove(*transform(), *modifiers, Forces());
}

void DamageObstacle::RemoveDudes(PusherSpawner* pusherSpawner, CarModifiers* modifiers) {
    // A count below 1 returns before TakeDudesOff, so neither the car nor the stats change.
    if (!pusherSpawner || !modifiers || removeDudesCount < 1) return;
    // The stats record what TakeDudesOff returns, not the requested count.
    stats.Removed(TakeDudesOff(*pusherSpawner, *modifiers, removeDudesCount, obstacleTypeType));
}

bool DamageObstacle::CheckDamagedCar(const CarModifiers* car) const {
    // A reference to a destroyed car reads as null, so without this check a null argument could
    // match such an entry and count as damaged.
    if (!car) return false;
    return std::any_of(sufferedDamageCars.begin(), sufferedDamageCars.end(),
                       [&](const engine::Ref<CarModifiers>& r) { return r.Get() == car; });
}

void DamageObstacle::ForgetDestroyedCars() {
    std::erase_if(sufferedDamageCars, [](const engine::Ref<CarModifiers>& r) { return !r; });
}

void DamageObstacle::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    engine::GameObject* entered = other->gameObject();
    PusherSpawner* spawner = entered->GetComponent<PusherSpawner>();
    CarModifiers* car = entered->GetComponent<CarModifiers>();
    // Both components are required because RemoveDudes needs the spawner as well as the car.
    if (!spawner || !car) return;
    ForgetDestroyedCars();
    // A second collider on the same object finds the car already listed and causes no further tap,
    // shove or loss.
    if (CheckDamagedCar(car)) return;

    if (IsPlayerCar(car)) VibrationWrapper::MediumImpact();
    if (useEffect) car->PlayEffect(effectType);
    for (const auto& slot : componentsToDisableOnHit)
        if (engine::Behaviour* b = slot.Get()) b->SetEnabled(false);
    if (useForce) PushCar(car);
    stats.Hit();
    RemoveDudes(spawner, car);
    // This entry is what blocks a repeat hit, and it is made even when the effect, the force and
    // the dude count are all switched off.
    sufferedDamageCars.emplace_back(car);
}

void DamageObstacle::OnTriggerExit(engine::Collider* other) {
    if (!other) return;
    // Leaving needs no spawner: a car that was never hit is simply not found in the list.
    const CarModifiers* car = other->gameObject()->GetComponent<CarModifiers>();
    if (!car) return;
    auto it = std::find_if(sufferedDamageCars.begin(), sufferedDamageCars.end(),
                           [&](const engine::Ref<CarModifiers>& r) { return r.Get() == car; });
    // A car is listed at most once, since entry checks the list before adding, so erasing the
    // first match is enough.
    if (it != sufferedDamageCars.end()) sufferedDamageCars.erase(it);
}

void DamageObstacle::ExposeState(engine::Json& out) const {
    stats.Write(out);
    engine::Json cars = engine::Json::array();
    for (const auto& r : sufferedDamageCars)
        if (const CarModifiers* car = r.Get()) cars.push_back(car->gameObject()->name());
    out["sufferedDamageCars"] = cars;
}

void DamageObstacle::Reflect(engine::Fields& f) {
    Behaviour::Reflect(f);
    f.Add("removeDudesCount", &DamageObstacle::removeDudesCount)
        .Add("obstacleTypeType", &DamageObstacle::obstacleTypeType)
        .Add("useEffect", &DamageObstacle::useEffect)
        .Add("effectType", &DamageObstacle::effectType)
        .Add("useForce", &DamageObstacle::useForce)
        .Add("pushForce", &DamageObstacle::pushForce)
        .Add("minimalPushForce", &DamageObstacle::minimalPushForce)
        .Add("pushTorque", &DamageObstacle::pushTorque)
        .Add("minimalPushTorque", &DamageObstacle::minimalPushTorque)
        .Add("componentsToDisableOnHit", &DamageObstacle::componentsToDisableOnHit);
}

}  // namespace Quorvi::Trundle::Obstacles
