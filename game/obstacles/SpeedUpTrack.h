#pragma once
// SpeedUpTrack: a boost pad. A car entering it gets its full boost time;
// every collider of the car that enters starts the boost over.
#include "engine/core/GameObject.h"
#include "game/obstacles/ObstacleStats.h"

namespace Quorvi::Trundle::Obstacles {

class SpeedUpTrack : public engine::Behaviour {
public:
    ObstacleStats stats;  // a hit per boost given

    void OnTriggerEnter(engine::Collider* other) override;
    void ExposeState(engine::Json& out) const override { stats.Write(out); }
    static void Reflect(engine::Fields& f) { Behaviour::Reflect(f); }
};

}  // namespace Quorvi::Trundle::Obstacles
