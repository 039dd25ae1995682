#pragma once
// BrickWall: a one-shot wall across the track. The first car through it has
// its top speed cut to `speedReductionFactor` of what it was (through the
// car model's clamping setter) and the wall is spent: every later car passes
// freely. When that first car is the player's, the camera shakes by
// `shakeMagnitude` and a heavy tap is played. The wall's mover stops at the
// first car in any case.
//
// A car without a physics container gets the shake and tap but not the cut,
// and leaves the wall active for the next car. Without a camera controller
// in the scene the shake is skipped and the rest of the hit happens.
#include "engine/core/GameObject.h"
#include "game/obstacles/ObstacleStats.h"
#include "game/obstacles/PatrolObject.h"

namespace Quorvi::Trundle::Obstacles {

class BrickWall : public engine::Behaviour {
public:
    // ---- designer data ----
    float speedReductionFactor = 0.5f;  // share of the top speed kept; below 1 slows
    float shakeMagnitude = 1;           // camera shake for the player's hit
    engine::Ref<::Level::PatrolObject> patrolObj;  // optional: the wall's mover
    bool isActive = true;               // cleared by the first effective hit

    // ---- runtime ----
    ObstacleStats stats;

    void OnTriggerEnter(engine::Collider* other) override;

    // The stats; "isActive".
    void ExposeState(engine::Json& out) const override;
    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("speedReductionFactor", &BrickWall::speedReductionFactor)
            .Add("shakeMagnitude", &BrickWall::shakeMagnitude)
            .Add("patrolObj", &BrickWall::patrolObj)
            .Add("isActive", &BrickWall::isActive);
    }
};

}  // namespace Quorvi::Trundle::Obstacles
