#pragma once
// Registers the car model's components (and the physics components they
// stand on) under their names for scene files.
void RegisterCrowdTypes();
