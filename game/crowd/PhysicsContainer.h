#pragma once
// PhysicsContainer: where the car model finds its car's rigid body.
#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"

class PhysicsContainer : public engine::Behaviour {
public:
    engine::Ref<engine::RigidBody> rb;
    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("rb", &PhysicsContainer::rb);
    }
};
