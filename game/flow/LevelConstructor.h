#pragma once
// Grows the track in front of the camera. A level holds every track piece
// ("chunk") and every free dude at once; all of them are hidden when the
// level starts and shown in track order as the pivot (the main camera) comes
// within a show distance of them: chunks rise into place from an offset,
// dudes grow from nothing. Nothing is ever hidden again.
//
// The lists are sorted once, along the track; each frame tests only their
// first entries and stops at the first one still too far ahead, so a piece
// further along waits even when it sits closer to the pivot sideways. The
// test is strictly "less than the show distance ahead"; pieces behind the
// pivot are shown at once.
//
// An entry destroyed while hidden is dropped from its list and the next one
// is tested. A destroyed pivot stops the reveal: what is still hidden stays
// hidden.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "game/utils/TweenInfo.h"

class JointHolder;

namespace Quorvi::Trundle::Gameplay {

class Chunk;

// What the reveal measures from and along.
struct GameplayData {
    engine::Ref<engine::GameObject> levelPivot;  // the main camera's object
    engine::Vector3 levelDirection{0, 0, 1};     // the way the track runs (world forward)
};

class LevelConstructor : public engine::Behaviour {
public:
    float chunkShowDistance = 60;  // metres ahead of the pivot
    float dudeShowDistance = 40;   // metres ahead of the pivot
    engine::Vector3 chunkShowOffset{0, -10, 0};  // a chunk's start, relative to its place
    Quorvi::Utility::TweenInfo<engine::Vector3> chunkShowTween{{}, 0.5f, 0, engine::Ease::OutBack};
    Quorvi::Utility::TweenInfo<engine::Vector3> dudeShowTween{{}, 0.3f, 0, engine::Ease::OutBack};

    // Sorts the objects along the track, hides them all and shows at once,
    // without animation, those already within reach.
    void Init(const std::vector<Chunk*>& chunks, const std::vector<JointHolder*>& dudes,
              std::shared_ptr<GameplayData> data);
    // Shows, without animation, every object already within its show distance.
    void CheckObjects();
    // Activates `object` when it is less than minDist ahead of the pivot.
    bool TryShow(engine::GameObject* object, float minDist);

    void Update() override;

    const std::vector<engine::Ref<engine::GameObject>>& SortedChunks() const { return sortedChunks; }
    const std::vector<engine::Ref<engine::GameObject>>& SortedDudes() const { return sortedDudes; }
    const GameplayData* Data() const { return gameplayData.get(); }

    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("chunkShowDistance", &LevelConstructor::chunkShowDistance)
            .Add("dudeShowDistance", &LevelConstructor::dudeShowDistance)
            .Add("chunkShowOffset", &LevelConstructor::chunkShowOffset)
            .Add("chunkShowTween", &LevelConstructor::chunkShowTween)
            .Add("dudeShowTween", &LevelConstructor::dudeShowTween);
    }

private:
    using Reveal = void (LevelConstructor::*)(engine::GameObject*);
    // Shows entries from the front of `list` while they are within `distance`
    // and drops them (and destroyed ones) from it; `animate` (may be null)
    // runs on each one shown.
    void ShowFront(std::vector<engine::Ref<engine::GameObject>>& list, float distance, Reveal animate);
    void RiseChunk(engine::GameObject* chunk);
    void GrowDude(engine::GameObject* dude);

    // Still hidden, in track order.
    std::vector<engine::Ref<engine::GameObject>> sortedChunks, sortedDudes;
    std::shared_ptr<GameplayData> gameplayData;
};

}  // namespace Quorvi::Trundle::Gameplay
