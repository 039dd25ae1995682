#pragma once
// DeathZone: a volume below or beside the track that a car falls into.
//
//   the player's car  the race screen hides and the race is lost
//   a bot's car       its roll-over guard switches on, so it lands upright
//                     (its teleporter brings it back to the race)
//   anything else     ignored: stray dudes, props, a car without a racer
//                     record on the collider's own object
//
// A missing UI manager or game manager is logged; the rest still happens.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/obstacles/ObstacleStats.h"

namespace Quorvi::Trundle::ProjectSpecific::GameplayContent {

class DeathZone : public engine::Behaviour {
public:
    // ---- runtime ----
    bool playerLost = false;               // the player's car entered
    std::vector<std::string> botsCaught;   // bots whose guard was switched on, in order (names of their objects)
    Quorvi::Trundle::Obstacles::ObstacleStats stats;  // a hit per racer acted on

    void OnTriggerEnter(engine::Collider* other) override;

    // "playerLost"; "botsCaught"; the stats.
    void ExposeState(engine::Json& out) const override;
    static void Reflect(engine::Fields& f) { Behaviour::Reflect(f); }
};

}  // namespace Quorvi::Trundle::ProjectSpecific::GameplayContent
