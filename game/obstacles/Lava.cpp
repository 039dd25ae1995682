/*
 * Turns repeated stay reports into spaced takes: OnTriggerStay filters the collider and checks the
 * shared timer, then RemoveDudes does the take and records its result.
 */
#include "game/obstacles/Lava.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/effects/VibrationWrapper.h"
#include "game/obstacles/HazardSupport.h"

namespace Quorvi::Trundle::Obstacles {

using Quorvi::SDK::Wrappers::VibrationWrapper;

void Lava::RemoveDudes(PusherSpawner* pusherSpawner, CarModifiers* modifiers) {
    if (!pusherSpawner || !modifiers) return;
    // Knocked off, not sunk: the lava's dudes fall like a kicker's.
    stats.Removed(TakeDudesOff(*pusherSpawner, *modifiers, 1, Enums::ObstacleType::Kicker));
    modifiers->PlayEffect(hitEffect);
}

void Lava::OnTriggerStay(engine::Collider* other) {
    if (!other) return;
    engine::GameObject* inside = other->gameObject();
    PusherSpawner* spawner = inside->GetComponent<PusherSpawner>();
    CarModifiers* car = inside->GetComponent<CarModifiers>();
    if (!spawner || !car) return;
    const float now = engine::Time::time;
    // A strict comparison: after a take at 10 s with a 1 s period, a report at exactly 11 s is
    // still refused.
    if (!(deathTime < now)) return;
    if (IsPlayerCar(car)) VibrationWrapper::MediumImpact();
    stats.Hit();
    RemoveDudes(spawner, car);
    // Counted from this take rather than the old deadline, so time spent empty does not build up
    // extra takes.
    deathTime = now + timeBeforeDeath;
}

void Lava::ExposeState(engine::Json& out) const {
    stats.Write(out);
    out["deathTime"] = deathTime;
}

}  // namespace Quorvi::Trundle::Obstacles
