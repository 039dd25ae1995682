#pragma once
// PlayerTracker: where the player's car is, seen from a bot. Without a
// registered player the distance and the dude count read -1.
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "game/crowd/CarModifiers.h"

namespace Quorvi::Trundle {

enum class RelativePosition { Left = 0, Right = 1 };

class PlayerTracker : public engine::Behaviour {
public:
    engine::Ref<CarModifiers> player;  // runtime

    void Start() override;
    bool HasPlayer() const { return player.Get() != nullptr; }
    engine::Vector3 playerPosition() const;
    float distanceToPlayer() const;
    int playerDudesCount() const;
    engine::Vector3 GetVectorToPlayer() const;
    bool playerIsFront() const;
    RelativePosition GetRelativePlayerPosition() const;

    void ExposeState(engine::Json& out) const override;
    static void Reflect(engine::Fields& f) { Behaviour::Reflect(f); }
};

}  // namespace Quorvi::Trundle
