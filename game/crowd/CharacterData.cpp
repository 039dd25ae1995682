/*
 * Answers for a racer's dude count and name, asking the linked car or pool at the time of the
 * call.
 */
#include "game/crowd/CharacterData.h"

#include "game/crowd/CarModifiers.h"

namespace Quorvi::Trundle {

int CharacterData::PusherCount() const {
    CarModifiers* c = car.Get();
    return c ? c->DudesCount() : 0;
}

// Callers needing a steady bot name must keep the returned string.
std::string CharacterData::Name() const {
    if (isPlayer) return name;
    auto* pool = nickPool.Get();
    return pool ? pool->GetName() : std::string();
}

void CharacterData::Reflect(engine::Fields& f) {
    Behaviour::Reflect(f);
    f.Add("car", &CharacterData::car).Add("isPlayer", &CharacterData::isPlayer).Add("name", &CharacterData::name).Add("nickPool", &CharacterData::nickPool);
}

}  // namespace Quorvi::Trundle
