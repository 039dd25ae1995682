/*
 * Puts pooled dudes on the car and takes them off again, one per loop pass. Add looks for a free
 * point before it touches the pool, then leaves the joining to the dude and the connector.
 * pusherCount changes only after a pass has succeeded, so a run cut short counts just what was
 * done.
 */
#include "game/crowd/PusherSpawner.h"

#include "engine/core/GameObject.h"
#include "game/crowd/PusherPoint.h"

namespace Quorvi::Trundle {

void PusherSpawner::Start() { EnsurePool(); }

void PusherSpawner::EnsurePool() {
    // Add calls this as well as Start, so whichever comes first builds the pool and later calls
    // keep it.
    if (pusherPool) return;
    pusherPool = std::make_unique<QuorviLab::Pool::Pool<JointHolder>>(pusherTemplate.Get(), poolSize, poolContainer.Get());
}

void PusherSpawner::Add(int value) {
    // Asked for 5 with 3 points free, it adds 3 and returns; a zero or negative value adds none.
    for (int i = 0; i < value; ++i) {
        MobsConnector* c = connector.Get();
        PusherPointManager* manager = c ? c->PusherPoints() : nullptr;
        PusherPoint* free = nullptr;
        if (!manager || !manager->TryGetEmptyPoint(free)) return;
        EnsurePool();
        JointHolder* dude = pusherPool->Get(true);
        if (!dude) return;
        if (engine::Transform* at = spawnPoint.Get())
            dude->transform()->SetPositionAndRotation(at->position(), at->rotation());
        dude->ExecuteConnection(c, false);
        // The outcome is read from the dude's own flag, before it is counted.
        if (!dude->isConnected) {
            // The car could not take it after all (no car model): back it goes.
            pusherPool->Release(dude);
            return;
        }
        ++pusherCount;
    }
}

void PusherSpawner::Remove(int value, Enums::ObstacleType obstacle) {
    for (int i = 0; i < value; ++i) {
        PusherPointManager* manager = points.Get();
        PusherPoint* point = nullptr;
        if (!manager || !manager->TryGetOccupiedPoint(point)) return;
        point->RemovePusher(obstacle);
        --pusherCount;
    }
}

void PusherSpawner::ExposeState(engine::Json& out) const { out["PusherCount"] = pusherCount; }

void PusherSpawner::Reflect(engine::Fields& f) {
    Behaviour::Reflect(f);
    f.Add("pusherTemplate", &PusherSpawner::pusherTemplate)
        .Add("spawnPoint", &PusherSpawner::spawnPoint)
        .Add("points", &PusherSpawner::points)
        .Add("connector", &PusherSpawner::connector)
        .Add("poolContainer", &PusherSpawner::poolContainer)
        .Add("poolSize", &PusherSpawner::poolSize);
}

}  // namespace Quorvi::Trundle
