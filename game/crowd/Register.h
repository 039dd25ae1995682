#pragma once
// Registers the car model, crowd and dude components, their data assets and
// the start-up dude (and the physics components they stand on) under their
// names for scene files.
void RegisterCrowdTypes();
