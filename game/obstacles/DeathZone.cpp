/*
 * Decides what happens to a racer that falls into the volume: the player loses the race, while a
 * bot gets its roll-over guard. The CharacterData on the entering object picks the branch, and
 * both branches feed the counters that ExposeState writes.
 */
#include "game/obstacles/DeathZone.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/crowd/CharacterData.h"
#include "game/crowd/Rollover.h"
#include "game/flow/FlowScreens.h"
#include "game/flow/GameManager.h"
#include "game/ui/UIManager.h"

namespace Quorvi::Trundle::ProjectSpecific::GameplayContent {

using Quorvi::SDK::Systems::GameManager;
using QuorviLab::UIBuilder::Core::UIManager;

void DeathZone::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    engine::GameObject* entered = other->gameObject();
    const auto* data = entered->GetComponent<Quorvi::Trundle::CharacterData>();
    if (!data) return;
    if (data->IsPlayer()) {
        if (!playerLost) stats.Hit();  // the car's other colliders lose no second race
        playerLost = true;
        // The two managers are looked up separately, so a missing UI manager does not keep the
        // loss from being reported.
        if (UIManager* ui = UIManager::I())
            ui->Hide<Quorvi::Scripts::UITrundle::GameScreen>(true, true);
        else
            engine::Log::Error("DeathZone on \"" + gameObject()->name() + "\": no UIManager in the scene; the race screen is not hidden");
        if (GameManager* gm = GameManager::I())
            gm->Lose();
        else
            engine::Log::Error("DeathZone on \"" + gameObject()->name() + "\": no GameManager in the scene; the loss is not reported");
        // The player's car stops here and never reaches the guard branch, even if it carries an
        // AntiRolloverBehaviour.
        return;
    }
    // A bot without a guard is neither listed nor counted. A bot that enters twice appears twice
    // in botsCaught and adds two hits.
    if (auto* guard = entered->GetComponent<Quorvi::Trundle::AntiRolloverBehaviour>()) {
        guard->Enable(true);
        botsCaught.push_back(entered->name());
        stats.Hit();
    }
}

void DeathZone::ExposeState(engine::Json& out) const {
    out["playerLost"] = playerLost;
    out["botsCaught"] = botsCaught;
    stats.Write(out);
}

}  // namespace Quorvi::Trundle::ProjectSpecific::GameplayContent
