#pragma once
// PusherSpawner: adds dudes to its car from a pool (multiplier gates, the
// bot teleporter) and takes them off on obstacle hits, telling each how to
// leave.
//
// The pool is made on the first frame, or by the first Add if that comes
// earlier. `pusherCount` counts the dudes this spawner added minus the dudes
// it removed; removals also take road dudes, so it may go below 0. The car's
// dude count is the callers' to change.
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "game/crowd/Dudes.h"
#include "game/crowd/Enums.h"
#include "game/utils/Pool.h"

namespace Quorvi::Trundle {

class PusherPointManager;

class PusherSpawner : public engine::Behaviour {
public:
    // ---- designer data ----
    engine::Ref<JointHolder> pusherTemplate;      // the dude the pool copies
    engine::Ref<engine::Transform> spawnPoint;    // where added dudes appear
    engine::Ref<PusherPointManager> points;       // removals take from here
    engine::Ref<MobsConnector> connector;         // additions join through here
    engine::Ref<engine::Transform> poolContainer;
    int poolSize = 0;

    // ---- runtime ----
    std::unique_ptr<QuorviLab::Pool::Pool<JointHolder>> pusherPool;
    int pusherCount = 0;

    int PusherCount() const { return pusherCount; }

    // Adds up to `value` dudes, one per free point of the connector's car.
    void Add(int value);
    // Takes up to `value` dudes off, from the last occupied point backwards.
    void Remove(int value, Enums::ObstacleType obstacle);

    void Start() override;
    void ExposeState(engine::Json& out) const override;  // "PusherCount"
    static void Reflect(engine::Fields& f);

private:
    void EnsurePool();
};

}  // namespace Quorvi::Trundle
