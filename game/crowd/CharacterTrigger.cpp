/*
 * Filters trigger entries down to racers, then activates the listed objects.
 */
#include "game/crowd/CharacterTrigger.h"

#include "engine/physics/Collider.h"
#include "game/crowd/CharacterData.h"

namespace Quorvi::Trundle::GameplayContent {

void CharacterTrigger::OnTriggerEnter(engine::Collider* other) {
    const CharacterData* data = other ? other->gameObject()->GetComponent<CharacterData>() : nullptr;
    if (!data || (onlyPlayer && !data->IsPlayer())) return;
    // Nothing stops repeats: each qualifying entry activates the objects again, including any
    // switched off since.
    triggered = true;
    for (const auto& r : objectsToEnable)
        if (engine::GameObject* g = r.Get()) g->SetActive(true);
}

}  // namespace Quorvi::Trundle::GameplayContent
