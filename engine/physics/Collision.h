#pragma once
// Collision: what a collision report tells a behaviour about the other party.
// Made by the physics world after the step (or by Physics::Inject* in
// tests) and valid only during the callback.
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collision {
public:
    Collider* collider = nullptr;      // the other collider
    RigidBody* rigidbody = nullptr;    // the other collider's body, or null for a static collider
    Vector3 relativeVelocity{0, 0, 0}; // other's velocity minus this one's, at the start of the step (m/s)
    Vector3 impulse{0, 0, 0};          // total impulse the solver applied at the contacts (N*s)
    std::vector<ContactPoint> contacts;  // normals run from the other collider into this one

    // The other party's object: its body's object if it has a body, else the collider's.
    GameObject* gameObject() const;
    Transform* transform() const;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

}  // namespace engine
