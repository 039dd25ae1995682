#pragma once
// SandBarrier: a trigger volume that keeps every car inside it slowed. Each
// physics step a car is inside, its slow-down timer starts over, so the car
// stays slowed while in the sand and for one slow-down time after it leaves.
#include "engine/core/GameObject.h"
#include "game/obstacles/ObstacleStats.h"

namespace Quorvi::Trundle::Obstacles {

class SandBarrier : public engine::Behaviour {
public:
    ObstacleStats stats;  // a hit per step per car collider inside

    void OnTriggerStay(engine::Collider* other) override;
    void ExposeState(engine::Json& out) const override { stats.Write(out); }
    static void Reflect(engine::Fields& f) { Behaviour::Reflect(f); }
};

}  // namespace Quorvi::Trundle::Obstacles
