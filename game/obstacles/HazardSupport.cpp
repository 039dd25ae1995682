/*
 * Gives the hazards three helpers: one recognises the player's car, one turns a car's sideways
 * offset into a push and a spin, and one takes dudes off while keeping the car's count in step.
 */
#include "game/obstacles/HazardSupport.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/math/Math.h"
#include "engine/physics/RigidBody.h"
#include "game/crowd/CharacterData.h"

namespace Quorvi::Trundle::Obstacles {

bool IsPlayerCar(const CarModifiers* car) {
    if (!car) return false;
    const CharacterData* data = car->charData.Get();
    // The car's own object is searched only when the model reference is empty; with no record at
    // all the car counts as not the player's.
    if (!data) data = car->gameObject()->GetComponent<CharacterData>();
    return data && data->IsPlayer();
}

bool SideShove(const engine::Transform& obstacle, CarModifiers& car, const ShoveForces& forces) {
    PhysicsContainer* container = car.physContainer.Get();
    engine::RigidBody* body = container ? container->rb.Get() : nullptr;
    if (!body) return false;
    const float x = engine::math::Normalized(body->position() - obstacle.position()).x;
    float side = 0, k = 0;
    if (x != 0) {
        side = x > 0 ? 1.f : -1.f;
        k = std::abs(x);
    } else {
        side = engine::Random::value() < 0.5f ? -1.f : 1.f;
        k = 0.1f;
    }
    // With the default forces, an offset of (3, 0, 4) gives k = 0.6 and 600, raised to the minimum
    // of 1000; a pushForce of 2000 gives 1200.
    const float force = std::max(k * forces.pushForce, forces.minimalPushForce);
    const float torque = std::max(k * forces.pushTorque, forces.minimalPushTorque);
    car.AddForce(engine::Vector3(side * force, 0, 0), engine::ForceMode::Impulse);
    car.AddTorque(engine::Vector3(0, side * torque, 0), engine::ForceMode::Impulse);
    return true;
}

int TakeDudesOff(PusherSpawner& spawner, CarModifiers& car, int count, Enums::ObstacleType how) {
    if (count < 1) return 0;
    const int before = spawner.PusherCount();
    spawner.Remove(count, how);
    // In 64 bits: a huge designer count must not wrap the dude count round.
    const int64_t lowered = int64_t(car.DudesCount()) - count;
    car.SetDudesCount(static_cast<int>(std::max<int64_t>(lowered, INT_MIN)));
    // Counted from the spawner: asking for 5 when it goes from 3 to 0 returns 3.
    return before - spawner.PusherCount();
}

}  // namespace Quorvi::Trundle::Obstacles
