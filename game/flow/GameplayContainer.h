#pragma once
// The root of a level's content. When it wakes it collects the track pieces
// and free dudes below it and hands them to the level constructor, which
// hides them and shows them as the main camera comes near. A scene without a
// main camera is left as it is: nothing is hidden and nothing revealed.
//
// A scene file wakes its objects in file order, so a camera listed after the
// level's content is not yet enabled when the content wakes. The container
// then looks again at its first frame, still before anything is drawn.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderComponents.h"
#include "game/flow/LevelConstructor.h"

class JointHolder;

namespace Quorvi::Trundle::Gameplay {

// Marks a track piece for the reveal.
class Chunk : public engine::Behaviour {
public:
    static void Reflect(engine::Fields& f) { Behaviour::Reflect(f); }
};

class GameplayContainer : public engine::Behaviour {
public:
    engine::Ref<LevelConstructor> constructor;

    void Awake() override;
    void Start() override;

    const std::vector<engine::Ref<Chunk>>& Chunks() const { return chunks; }
    const std::vector<engine::Ref<JointHolder>>& Dudes() const { return dudes; }
    const GameplayData* Data() const { return data.get(); }

    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("constructor", &GameplayContainer::constructor);
    }

private:
    void Collect();

    std::vector<engine::Ref<Chunk>> chunks;        // active ones below this object, at wake-up
    std::vector<engine::Ref<JointHolder>> dudes;   // the same for free dudes
    std::shared_ptr<GameplayData> data;
};

}  // namespace Quorvi::Trundle::Gameplay
