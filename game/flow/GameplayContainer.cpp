#include "game/flow/GameplayContainer.h"

#include "engine/render/RenderComponents.h"
#include "game/crowd/Dudes.h"

namespace Quorvi::Trundle::Gameplay {

namespace {

// The components of type T below `root` on objects that are active up to it.
// While the root wakes, its children have not been marked active in the
// hierarchy yet, so the active flags are read one by one.
template <typename T>
std::vector<T*> ActiveBelow(engine::GameObject* root) {
    std::vector<T*> out;
    for (T* c : root->GetComponentsInChildren<T>(true)) {
        bool active = true;
        for (const engine::Transform* t = c->transform(); active && t && t != root->transform(); t = t->parent())
            active = t->gameObject()->activeSelf();
        if (active) out.push_back(c);
    }
    return out;
}

}  // namespace

void GameplayContainer::Awake() { Collect(); }

void GameplayContainer::Start() {
    if (!data) Collect();
}

void GameplayContainer::Collect() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    std::vector<Chunk*> foundChunks = ActiveBelow<Chunk>(gameObject());
    std::vector<JointHolder*> foundDudes = ActiveBelow<JointHolder>(gameObject());
    chunks.assign(foundChunks.begin(), foundChunks.end());
    dudes.assign(foundDudes.begin(), foundDudes.end());
    data = std::make_shared<GameplayData>();
    data->levelDirection = {0, 0, 1};
    data->levelPivot = camera->gameObject();
    if (LevelConstructor* c = constructor.Get()) c->Init(foundChunks, foundDudes, data);
}

void GameplayContainer::ExposeState(engine::Json& out) const {
    out["chunks"] = chunks.size();
    out["dudes"] = dudes.size();
}

}  // namespace Quorvi::Trundle::Gameplay
