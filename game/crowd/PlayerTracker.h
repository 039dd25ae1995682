#pragma once
// PlayerTracker: where the player's car is, seen from a bot. It takes the
// player's car on its first frame, or when the car registers later.
//
// Without a registered player (none yet, or its car is gone) the position
// reads (0, 0, 0), the distance and the dude count -1, the vector to the
// player is zero and the player is never in front. A player at the bot's
// own position gives a zero vector too, never NaN.
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "game/crowd/CarModifiers.h"

namespace Quorvi::Trundle::Core {
class GameStateModule;
}

namespace Quorvi::Trundle::Enums {
// Which side of a bot the player's car is on.
enum class RelativePosition { Left = 0, Right = 1 };
}  // namespace Quorvi::Trundle::Enums

namespace Quorvi::Trundle {

using Enums::RelativePosition;

class PlayerTracker : public engine::Behaviour {
public:
    engine::Ref<CarModifiers> player;  // runtime

    void Start() override;
    void OnDestroy() override;
    bool HasPlayer() const { return player.Get() != nullptr; }
    engine::Vector3 playerPosition() const;
    float distanceToPlayer() const;   // metres
    int playerDudesCount() const;
    engine::Vector3 GetVectorToPlayer() const;  // unit length, or zero
    // The player lies ahead of the bot's front (never without a player).
    bool playerIsFront() const;
    RelativePosition GetRelativePlayerPosition() const;

    // "distanceToPlayer", "playerDudesCount", "playerIsFront", "player" (its
    // car's object name, or null).
    void ExposeState(engine::Json& out) const override;
    static void Reflect(engine::Fields& f) { Behaviour::Reflect(f); }

private:
    void OnPlayerChange(CarModifiers* car);
    engine::Ref<Core::GameStateModule> module_;  // subscribed to, until this tracker goes
};

}  // namespace Quorvi::Trundle
