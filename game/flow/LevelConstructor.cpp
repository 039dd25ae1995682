/*
 * Hides a level's track pieces and dudes, then reveals them as the pivot advances along the level
 * direction. Init sorts both lists by track position, hides everything and at once shows what is
 * already near; Update then reveals the rest with a tween. Both lists hold only objects still
 * waiting, and ShowFront takes them from the front, so the sort order must be kept.
 */
#include "game/flow/LevelConstructor.h"

#include <algorithm>

#include "engine/math/Math.h"
#include "engine/tween/Tweens.h"
#include "game/crowd/Dudes.h"
#include "game/flow/GameplayContainer.h"

namespace Quorvi::Trundle::Gameplay {

namespace {

using ObjectList = std::vector<engine::Ref<engine::GameObject>>;

// The objects in track order: by their position along `direction`, ties in
// the order given.
template <typename C>
ObjectList SortAlong(const std::vector<C*>& components, const engine::Vector3& direction) {
    // With direction (0, 0, 1) the key is simply z: objects at z 30, 10 and 20 come out as 10, 20,
    // 30.
    std::vector<std::pair<float, engine::GameObject*>> keyed;
    keyed.reserve(components.size());
    for (C* c : components)
        if (c) keyed.emplace_back(engine::math::Dot(c->transform()->position(), direction), c->gameObject());
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    ObjectList out;
    out.reserve(keyed.size());
    for (auto& [key, g] : keyed) out.emplace_back(g);
    return out;
}

// Skips objects destroyed while hidden, whose empty entries stay listed until the front passes
// them.
int Live(const ObjectList& list) {
    return static_cast<int>(std::count_if(list.begin(), list.end(), [](const auto& r) { return bool(r); }));
}

engine::Json FirstName(const ObjectList& list) {
    for (const auto& r : list)
        if (r) return r->name();
    return nullptr;
}

}  // namespace

void LevelConstructor::Init(const std::vector<Chunk*>& chunks, const std::vector<JointHolder*>& dudes,
                            std::shared_ptr<GameplayData> data) {
    gameplayData = std::move(data);
    const engine::Vector3 direction = gameplayData ? gameplayData->levelDirection : engine::Vector3{0, 0, 1};
    sortedChunks = SortAlong(chunks, direction);
    sortedDudes = SortAlong(dudes, direction);
    for (auto* list : {&sortedChunks, &sortedDudes})
        for (auto& r : *list)
            if (r) r->SetActive(false);
    // Runs after the hiding, so whatever is in reach at the start is visible straight away.
    CheckObjects();
}

void LevelConstructor::CheckObjects() {
    // No animation is passed, so these objects appear in place at full size.
    ShowFront(sortedChunks, chunkShowDistance, nullptr);
    ShowFront(sortedDudes, dudeShowDistance, nullptr);
}

bool LevelConstructor::TryShow(engine::GameObject* object, float minDist) {
    if (!object || !gameplayData) return false;
    engine::GameObject* pivot = gameplayData->levelPivot.Get();
    if (!pivot) return false;
    const engine::Vector3 ahead = object->transform()->position() - pivot->transform()->position();
    // Measures along the track only and ignores sideways distance. With minDist 18 and the pivot
    // at z 12, an object at z 30 is exactly 18 ahead and stays hidden; at z 12.5 it is 17.5 ahead
    // and shows. Objects behind the pivot give a negative value.
    if (engine::math::Dot(ahead, gameplayData->levelDirection) >= minDist) return false;
    object->SetActive(true);
    return true;
}

void LevelConstructor::Update() {
    ShowFront(sortedChunks, chunkShowDistance, &LevelConstructor::RiseChunk);
    ShowFront(sortedDudes, dudeShowDistance, &LevelConstructor::GrowDude);
}

void LevelConstructor::ShowFront(ObjectList& list, float distance, Reveal animate) {
    // Without a pivot nothing can come within reach: the rest stays hidden.
    if (!gameplayData || !gameplayData->levelPivot) return;
    size_t done = 0;
    for (; done < list.size(); ++done) {
        engine::GameObject* g = list[done].Get();
        if (!g) continue;  // destroyed while hidden
        // The list is sorted, so the first object out of reach means the later ones are too, and a
        // frame with nothing to show tests just one live object.
        if (!TryShow(g, distance)) break;
        if (animate) (this->*animate)(g);
    }
    // Shown and destroyed entries leave together, which also keeps an object from being animated
    // twice.
    if (done) list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(done));
}

void LevelConstructor::RiseChunk(engine::GameObject* chunk) {
    engine::Transform* t = chunk->transform();
    // The designer's tween with this chunk's place as its end (the designer
    // data itself is left as set).
    auto tween = chunkShowTween;
    // The resting place must be read before the chunk is moved. A chunk at y 0 with an offset of y
    // -5 starts at -5 and travels back to 0.
    tween.EndValue = t->position();
    t->SetPosition(tween.EndValue + chunkShowOffset);
    tween.Animate([t](engine::Vector3 end, float duration) { return engine::tweens::Move(t, end, duration); });
}

void LevelConstructor::GrowDude(engine::GameObject* dude) {
    engine::Transform* t = dude->transform();
    auto tween = dudeShowTween;
    // Read before the scale is zeroed; the other way round the dude would grow to nothing.
    tween.EndValue = t->localScale();
    t->SetLocalScale({0, 0, 0});
    tween.Animate([t](engine::Vector3 end, float duration) { return engine::tweens::Scale(t, end, duration); });
}

void LevelConstructor::ExposeState(engine::Json& out) const {
    out["hiddenChunks"] = Live(sortedChunks);
    out["hiddenDudes"] = Live(sortedDudes);
    out["nextChunk"] = FirstName(sortedChunks);
    out["nextDude"] = FirstName(sortedDudes);
    out["pivot"] = gameplayData && gameplayData->levelPivot;
}

}  // namespace Quorvi::Trundle::Gameplay
