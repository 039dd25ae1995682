/*
 * Condenses raw collision reports into one start, spaced-out stays and one exit per touching
 * object, however many colliders are involved. The collisions map, keyed by instance id, is the
 * shared state: enter adds a record, stay checks its runTime, and exit removes it once its count
 * runs out. Derived classes react through the TimedCollision hooks.
 */
#include "game/obstacles/TimedCollisionBehaviour.h"

#include "engine/core/Time.h"

namespace Quorvi::Trundle::Utils {

namespace {
// The key of the report's other party; 0 when the report names nothing.
uint64_t KeyOf(const engine::Collision& collision) {
    const engine::GameObject* other = collision.gameObject();
    return other ? other->InstanceId() : 0;
}
}  // namespace

float TimedCollisionBehaviour::NextRunTime() const { return engine::Time::time + interval; }

void TimedCollisionBehaviour::OnCollisionEnter(const engine::Collision& collision) {
    const uint64_t key = KeyOf(collision);
    // Key 0 stands for no object, so it is never stored, and the stay and exit lookups for such a
    // report find nothing.
    if (!key) return;
    if (auto it = collisions.find(key); it != collisions.end()) {
        ++it->second.collisionsCount;  // another collider of an object already touching
        return;
    }
    CollisionInfo info(NextRunTime());
    engine::GameObject* other = collision.gameObject();
    info.object = other;
    info.name = other->name();
    // Stored before the hook runs, so RecordOf already finds the object from inside
    // TimedCollisionStart.
    collisions.emplace(key, std::move(info));
    TimedCollisionStart(collision);
}

void TimedCollisionBehaviour::OnCollisionStay(const engine::Collision& collision) {
    auto it = collisions.find(KeyOf(collision));
    if (it == collisions.end()) return;
    // With an interval of 0.5 and an enter at 10.0, stays are dropped until 10.5; the one let
    // through then sets the next time to 0.5 after itself.
    if (it->second.runTime > engine::Time::time) return;
    // Stamped before the hook: if the hook led to OnDisable, the map would be cleared and the
    // iterator would no longer be valid.
    it->second.runTime = NextRunTime();
    TimedCollisionStay(collision);
}

void TimedCollisionBehaviour::OnCollisionExit(const engine::Collision& collision) {
    auto it = collisions.find(KeyOf(collision));
    if (it == collisions.end()) return;
    // An object touching with two colliders loses its record, and gets its exit hook, only on the
    // second exit.
    if (--it->second.collisionsCount > 0) return;
    collisions.erase(it);
    TimedCollisionExit(collision);
}

// Drops the records without calling the exit hook. Later stay and exit reports for those objects
// find no record and are ignored until a new enter.
void TimedCollisionBehaviour::OnDisable() { collisions.clear(); }

const TimedCollisionBehaviour::CollisionInfo* TimedCollisionBehaviour::RecordOf(const engine::GameObject* object) const {
    if (!object) return nullptr;
    auto it = collisions.find(object->InstanceId());
    return it == collisions.end() ? nullptr : &it->second;
}

void TimedCollisionBehaviour::ExposeState(engine::Json& out) const {
    engine::Json list = engine::Json::array();
    for (const auto& [key, info] : collisions) {
        const engine::GameObject* other = info.object.Get();
        // Falls back to the name copied at enter when the object can no longer be reached.
        list.push_back({{"object", other ? other->name() : info.name},
                        {"collisionsCount", info.collisionsCount},
                        {"runTime", info.runTime}});
    }
    out["collisions"] = list;
}

}  // namespace Quorvi::Trundle::Utils
