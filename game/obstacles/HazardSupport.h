#pragma once
// What the hazard zones share: telling the player's car from a bot's, the
// sideways shove of the damage obstacle and the washing station, and taking
// dudes off a car.
#include "engine/core/Transform.h"
#include "game/crowd/CarModifiers.h"
#include "game/crowd/Enums.h"
#include "game/crowd/PusherSpawner.h"

namespace Quorvi::Trundle::Obstacles {

// True for the player's car: its racer record (the car model's, else one on
// the car's own object) says so.
bool IsPlayerCar(const CarModifiers* car);

// The four fields of a shove, as the designer sets them on the zone.
struct ShoveForces {
    float pushForce = 1000;         // N*s per unit of sideways offset
    float minimalPushForce = 1000;  // N*s, the least a shove gives
    float pushTorque = 1000;        // N*m*s per unit of sideways offset
    float minimalPushTorque = 1000; // N*m*s, the least spin a shove gives
};

// Pushes the car away from the obstacle's centre line along world x and spins
// it about world up the same way, as impulses. The strength grows with k,
// the x part of the unit vector from the obstacle to the car's body, and
// never falls below the minimums. A car exactly on the centre line goes to a
// side picked by the seeded engine Random, with k = 0.1. Returns false, with
// nothing done, when the car has no physics container or body.
bool SideShove(const engine::Transform& obstacle, CarModifiers& car, const ShoveForces& forces);

// Takes up to `count` dudes off the car, each leaving as `how` says, and
// lowers the car's dude count by the whole `count` (its setter clamps), even
// when fewer dudes were on it. Returns the number actually taken off. A
// count below 1 does nothing and returns 0.
int TakeDudesOff(PusherSpawner& spawner, CarModifiers& car, int count, Enums::ObstacleType how);

}  // namespace Quorvi::Trundle::Obstacles
