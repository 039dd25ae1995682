#pragma once
// TableView: the finish screen's result table. The finish line hands it the
// racers in finishing order (the player first after a win); the table keeps
// its own copy, so racers that cross the line later do not change it.
#include <vector>

#include "engine/core/GameObject.h"
#include "game/crowd/CharacterData.h"

namespace Quorvi::Trundle::UI::FinishTable {

class TableView : public engine::Behaviour {
public:
    // ---- runtime ----
    std::vector<engine::Ref<Quorvi::Trundle::CharacterData>> characterData;  // finishing order

    // Stores the racers, replacing any earlier ones.
    void UpdateTable(const std::vector<engine::Ref<Quorvi::Trundle::CharacterData>>& racers) { characterData = racers; }

    // "characterData": the racers' car object names in order (null for one that is gone).
    void ExposeState(engine::Json& out) const override;
    static void Reflect(engine::Fields& f) { Behaviour::Reflect(f); }
};

}  // namespace Quorvi::Trundle::UI::FinishTable
