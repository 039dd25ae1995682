#pragma once
// EffectPipeline: the level's queue of coin effects. Many dudes can join the
// player's car in one moment (a multiplier gate adds dozens), so their coin
// flights and "+N" texts are queued and started `effectsPerFrame` at a time.
// It also lends out the coin icons that fly to the HUD's counter, from a pool
// made up front under the HUD's canvas.
//
//   Add(action[, dropped])  queue; every frame up to effectsPerFrame actions
//                           run in order (at least one per frame), an empty
//                           action is dropped
//   GetCoin / ReleaseCoin   borrow an active icon / give it back
//   destroyed               the queue is thrown away unrun (each entry's
//                           `dropped` runs instead, so no coin is lost) and
//                           every lent icon goes back to the pool
//
// The queue accepts actions from creation. The pool is made as soon as the
// HUD can be found (on creation when the UI manager is already up, else on
// the first frame or the first GetCoin); without a HUD the icons go under
// this object. Neither the queue nor the pool allocates per coin once warm.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/reflect/Type.h"
#include "engine/ui/Image.h"
#include "game/flow/GameModules.h"
#include "game/utils/Pool.h"

namespace Quorvi::Trundle::ProjectSpecific {

class EffectPipeline : public engine::Behaviour, public Quorvi::SDK::Systems::IEffectPipeline {
public:
    // ---- designer data ----
    int effectsPerFrame = 1;                  // queued actions started per frame; below 1 counts as 1
    engine::Ref<engine::Image> coinTemplate;  // the coin icon that is copied
    int poolSize = 10;                        // icons made up front

    // ---- runtime ----
    std::unique_ptr<QuorviLab::Pool::Pool<engine::Image>> coinPool;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Add(Action action, Action dropped = {}) override;
    engine::Image* GetCoin() override;
    void ReleaseCoin(engine::Image* image) override;

    // Actions waiting for their turn.
    size_t QueueLength() const { return count_; }
    size_t FreeCoins() const { return coinPool ? coinPool->IdleCount() : 0; }
    size_t UsedCoins() const;

    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("effectsPerFrame", &EffectPipeline::effectsPerFrame)
            .Add("coinTemplate", &EffectPipeline::coinTemplate)
            .Add("poolSize", &EffectPipeline::poolSize);
    }

private:
    struct Entry {
        Action action;
        Action dropped;
    };
    // First in, first out over a ring of slots that only ever grows, so a
    // steady stream of coins reuses the same storage.
    void Push(Entry e);
    Entry Pop();

    // Makes the pool once; `lastChance` makes it even without a HUD.
    void EnsurePool(bool lastChance);

    std::vector<Entry> pipeline;  // the ring; count_ entries from head_
    size_t head_ = 0;
    size_t count_ = 0;
    std::vector<engine::Ref<engine::Image>> lent_;  // icons out of the pool
    bool warnedTemplate_ = false;
};

}  // namespace Quorvi::Trundle::ProjectSpecific
