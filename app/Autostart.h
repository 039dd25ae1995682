#pragma once
// --autostart: holds the steering from the first frame, so a level started
// headless leaves its main menu and races without anyone at the controls.
// The value is a slight right steer (the menu waits for any steering that is
// not zero; the car then drives nearly straight). It holds until another
// source feeds steering, as a script does.
#include "engine/core/World.h"

inline constexpr float kAutostartSteering = 0.01f;

void HoldSteeringFromFirstFrame(engine::World& world, float horizontal = kAutostartSteering);
