#pragma once
// CharacterData: a racer's identity.
#include <string>

#include "engine/core/GameObject.h"
#include "game/crowd/NickPool.h"

class CarModifiers;

namespace Quorvi::Trundle {

class CharacterData : public engine::Behaviour {
public:
    engine::Ref<CarModifiers> car;
    bool isPlayer = false;
    std::string name;  // the player's display name
    engine::Ref<Quorvi::ProjectSpecific::CarCharacter::NickPool> nickPool;

    bool IsPlayer() const { return isPlayer; }
    // The car's current dude count; 0 without a car.
    int PusherCount() const;
    // The player's name; a bot draws a fresh one from the pool on every read
    // ("" without a pool).
    std::string Name() const;

    static void Reflect(engine::Fields& f);
};

}  // namespace Quorvi::Trundle
