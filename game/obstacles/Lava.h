#pragma once
// Lava: a trigger volume that takes one dude at a time off a car staying in
// it. A car in fresh lava loses a dude at its first stay report; after that
// the lava takes the next one only once `timeBeforeDeath` seconds have
// passed. The timer belongs to the lava, not to a car: two cars inside lose
// one dude per period between them, whichever car reports first.
//
// Each take: a medium tap for the player's car, one dude knocked off (it
// falls, as from a kicker), the car's dude count lowered by one and
// `hitEffect` played on the car. Only colliders whose own object carries a
// PusherSpawner and a CarModifiers count.
#include "engine/core/GameObject.h"
#include "game/crowd/CarModifiers.h"
#include "game/crowd/Enums.h"
#include "game/crowd/PusherSpawner.h"
#include "game/obstacles/ObstacleStats.h"

namespace Quorvi::Trundle::Obstacles {

class Lava : public engine::Behaviour {
public:
    // ---- designer data ----
    float timeBeforeDeath = 1;  // seconds between two takes; expected positive
    Enums::CarModifiersEffect hitEffect = Enums::CarModifiersEffect::ReduceSizeFast;

    // ---- runtime ----
    float deathTime = 0;  // engine time; the next take waits until it is past
    ObstacleStats stats;

    // One take from this car: a dude off, the count down by one, the effect.
    void RemoveDudes(PusherSpawner* pusherSpawner, CarModifiers* modifiers);

    void OnTriggerStay(engine::Collider* other) override;

    // The stats; "deathTime".
    void ExposeState(engine::Json& out) const override;
    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("timeBeforeDeath", &Lava::timeBeforeDeath).Add("hitEffect", &Lava::hitEffect);
    }
};

}  // namespace Quorvi::Trundle::Obstacles
