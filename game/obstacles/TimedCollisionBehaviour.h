#pragma once
// TimedCollisionBehaviour: turns the per-step contact reports of a solid
// obstacle into three rate-limited hooks, one set per touching object:
//
//   TimedCollisionStart  once, when the object's first contact opens
//   TimedCollisionStay   at most once per `interval` seconds of engine time
//                        while it keeps touching; the first one comes at the
//                        first stay report at or after `interval` past the start
//   TimedCollisionExit   once, when the object's last contact closes
//
// The touching object is the other party as the report names it: its rigid
// body's object (a car with two colliders is one object), else the
// collider's. Records are keyed by that object's instance id, so a record
// never holds a pointer that can die; a record whose object is destroyed
// gets its exit from the engine like any other contact.
//
// A disabled behaviour hears no reports, exits included, so switching it off
// (or its object) forgets every record: an object touching it again after it
// is switched back on starts afresh instead of being counted as still there.
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"

namespace Quorvi::Trundle::Utils {

class TimedCollisionBehaviour : public engine::Behaviour {
public:
    // One touching object.
    struct CollisionInfo {
        explicit CollisionInfo(float runTime_) : runTime(runTime_) {}
        int collisionsCount = 1;  // its contacts open now
        float runTime = 0;        // engine time from which the next stay hook may run
        engine::Ref<engine::GameObject> object;  // for the dump; absent once destroyed
        std::string name;                        // the object's name when it first touched
    };

    // ---- designer data ----
    float interval = 1;  // seconds between two stay hooks for one object, and from the start to the first

    // ---- runtime ----
    std::map<uint64_t, CollisionInfo> collisions;  // by the touching object's instance id

    // Engine time now plus `interval`.
    float NextRunTime() const;

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    // Subclasses that override it call this too.
    void OnDisable() override;

    virtual void TimedCollisionStart(const engine::Collision& /*collision*/) {}
    virtual void TimedCollisionStay(const engine::Collision& /*collision*/) {}
    virtual void TimedCollisionExit(const engine::Collision& /*collision*/) {}

    // The record of this object, or null when it is not touching.
    const CollisionInfo* RecordOf(const engine::GameObject* object) const;

    // "collisions": [{"object", "collisionsCount", "runTime"}, ...].
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("interval", &TimedCollisionBehaviour::interval);
    }
};

}  // namespace Quorvi::Trundle::Utils
