#pragma once
// Breakable doors. A DoorSet decides on its first frame which of its doors
// are fake (solid, they stop a car like a wall) and which are real (they
// burst open when a car hits them).
//
// Door: its pieces (`rigidbodies`) are held in place until the door breaks.
// The first hit by an object tagged "CanBeGrabbed" (a car) on a real door
// switches off the door's own box collider, frees every piece and throws it
// forward along world +z at 5 m/s; after that the door ignores every hit. A
// door without a box collider of its own still breaks: its pieces fly.
// Empty piece slots are skipped.
//
// DoorSet: picks `countFakeDoors` doors at random (the seeded generator),
// makes them fake and drops them from `doors`; the rest are made real and
// stay listed. Empty slots in `doors` are dropped first, so every pick lands
// on a door; asking for more fakes than there are doors makes every door fake.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/obstacles/ObstacleStats.h"

namespace Quorvi::Tumbleway::DoorSystem {

class Door : public engine::Behaviour {
public:
    // ---- designer data ----
    bool isFake = false;
    std::vector<engine::Ref<engine::RigidBody>> rigidbodies;  // the pieces

    // ---- runtime ----
    engine::Ref<engine::BoxCollider> boxCollider;  // its own, found on creation; may be absent
    bool _isCollisionActive = true;                // cleared when it breaks
    bool broken = false;
    Quorvi::Trundle::Obstacles::ObstacleStats stats;  // one hit when it breaks for a car

    void Awake() override;
    // Fake or real; every piece is held in place (kinematic).
    void Initialize(bool fake);
    void OnCollisionEnter(const engine::Collision& c) override;

    // "isFake", "_isCollisionActive", "broken", and the obstacle counters.
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("isFake", &Door::isFake).Add("rigidbodies", &Door::rigidbodies);
    }

private:
    void Break();
};

class DoorSet : public engine::Behaviour {
public:
    // ---- designer data ----
    std::vector<engine::Ref<Door>> doors;  // after the first frame: the real doors only
    int countFakeDoors = 0;

    void Start() override;

    // "doors": the names of the real doors left in the list.
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("doors", &DoorSet::doors).Add("countFakeDoors", &DoorSet::countFakeDoors);
    }
};

}  // namespace Quorvi::Tumbleway::DoorSystem
