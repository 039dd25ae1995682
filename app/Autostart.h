#pragma once
// --autostart: every level started headless leaves its main menu and races
// without anyone at the controls. While a level waits in its menu the
// steering is held at a slight right steer (the menu waits for any steering
// that is not zero); once the race is under way it is let go, so the car
// drives straight on. A steering value fed by another source (a script) is
// never let go, nor overwritten while the race runs.
#include "engine/core/World.h"

inline constexpr float kAutostartSteering = 0.01f;

void HoldSteeringFromFirstFrame(engine::World& world, float horizontal = kAutostartSteering);
