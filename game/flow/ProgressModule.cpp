/*
 * Measures the start-to-finish length once in Init, then projects the car's offset from the start
 * onto that line on each CalculateProgress call and publishes the share covered. LevelState
 * supplies the ends from the scene through the game manager.
 */
#include "game/flow/ProgressModule.h"

#include <glm/geometric.hpp>

#include "game/flow/GameManager.h"

namespace Quorvi::Trundle {

void ProgressModule::Init() {
    if (!start || !finish) return;
    distance = glm::distance(start->transform()->position(), finish->transform()->position());
    progress.SetValue(0.f);
}

void ProgressModule::CalculateProgress() {
    // With an end or the player's car absent, the last published value stands.
    if (!start || !finish) return;
    auto* gm = Quorvi::SDK::Systems::GameManager::I();
    if (!gm || !gm->HasPlayerCharacter()) return;
    const engine::Vector3 from = start->transform()->position();
    engine::Vector3 p = gm->GetCurrentPosition() - from;
    p.y = 0;
    const engine::Vector3 line = finish->transform()->position() - from;
    const float length = glm::length(line);
    // Guards both divisions below: `length` comes from the present ends, `distance` from Init.
    if (length <= 0.f || distance <= 0.f) {
        progress.SetValue(0.f);
        return;
    }
    // With start (0,0,0), finish (0,0,200) and the car at (3,1,50), the offset becomes (3,0,50),
    // its dot product with (0,0,1) is 50, and 50 / 200 publishes 0.25.
    progress.SetValue(glm::dot(p, line / length) / distance);
}

}  // namespace Quorvi::Trundle

void LevelState::Start() {
    auto* gm = Quorvi::SDK::Systems::GameManager::I();
    Quorvi::Trundle::ProgressModule* module = gm ? gm->ProgressModule() : nullptr;
    if (!module) {
        engine::Log::Error("LevelState on \"" + gameObject()->name() +
                           "\": no game manager with a progress module to hand the start and finish to");
        return;
    }
    module->SetStart(start.Get());
    module->SetFinish(finish.Get());
}
