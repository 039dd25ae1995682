/*
 * Turns each stay report from a collider whose own object carries CarModifiers into a fresh
 * slow-down and one counted hit.
 */
#include "game/obstacles/SandBarrier.h"

#include "engine/physics/Collider.h"
#include "game/crowd/CarModifiers.h"

namespace Quorvi::Trundle::Obstacles {

void SandBarrier::OnTriggerStay(engine::Collider* other) {
    if (!other) return;
    CarModifiers* car = other->gameObject()->GetComponent<CarModifiers>();
    if (!car) return;
    car->SlowDownCar();
    stats.Hit();
}

}  // namespace Quorvi::Trundle::Obstacles
