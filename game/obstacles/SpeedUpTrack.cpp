/*
 * Gives a car its boost and counts one hit for each entering collider whose own object carries
 * CarModifiers; other colliders are ignored.
 */
#include "game/obstacles/SpeedUpTrack.h"

#include "engine/physics/Collider.h"
#include "game/crowd/CarModifiers.h"

namespace Quorvi::Trundle::Obstacles {

void SpeedUpTrack::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    CarModifiers* car = other->gameObject()->GetComponent<CarModifiers>();
    if (!car) return;
    car->SpeedUpCar();
    stats.Hit();
}

}  // namespace Quorvi::Trundle::Obstacles
