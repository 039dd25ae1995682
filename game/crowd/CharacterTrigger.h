#pragma once
// CharacterTrigger: switches scene objects on when a racer passes (for
// instance a crowd of cheering dudes, or the next stretch of scenery). With
// onlyPlayer, only the player's car does. Nothing is ever switched off.
#include <vector>

#include "engine/core/GameObject.h"

namespace Quorvi::Trundle::GameplayContent {

class CharacterTrigger : public engine::Behaviour {
public:
    // ---- designer data ----
    bool onlyPlayer = false;
    std::vector<engine::Ref<engine::GameObject>> objectsToEnable;  // empty slots are skipped

    // ---- runtime ----
    bool triggered = false;  // a racer has switched the objects on

    // A racer is a collider whose own object carries a CharacterData.
    void OnTriggerEnter(engine::Collider* other) override;

    void ExposeState(engine::Json& out) const override { out["triggered"] = triggered; }
    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("onlyPlayer", &CharacterTrigger::onlyPlayer).Add("objectsToEnable", &CharacterTrigger::objectsToEnable);
    }
};

}  // namespace Quorvi::Trundle::GameplayContent
