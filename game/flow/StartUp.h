#pragma once
// Start-up components of level scenes, and the two helpers the playable loop
// uses until the menu screens and the start-up dude exist.
#include "engine/core/Behaviour.h"
#include "engine/reflect/Type.h"

namespace Quorvi::SDK::Systems {

// On its first frame initialises the level's managers in a fixed order: the
// UI manager (which sets up every screen), then the progress manager. The
// coins, abilities, customisation and gift managers join this order once the
// game has them. A manager missing from the scene is logged and skipped.
class InitManager : public engine::Behaviour {
public:
    void Start() override;
    static void Reflect(engine::Fields& f) { Behaviour::Reflect(f); }
};

// Loads the stored current level (LevelManager::LoadCurrent) in its first
// Update, after every first-frame set-up of the scene (the screens among
// them) has run: what the start-up scene does once its placed dude has
// reached the car.
class LevelBootstrap : public engine::Behaviour {
public:
    void Update() override;
    static void Reflect(engine::Fields& f) { Behaviour::Reflect(f); }

private:
    bool done = false;
};

}  // namespace Quorvi::SDK::Systems

namespace Quorvi::Trundle {

// On its first frame initialises the level manager (the coins manager joins
// once the game has one).
class Managers : public engine::Behaviour {
public:
    void Start() override;
    static void Reflect(engine::Fields& f) { Behaviour::Reflect(f); }
};

// Holds the race behind the menu and releases it when the level's state
// machine enters the race: one frame after its first frame it pauses the
// race, and on the first frame the machine is in the race state it starts
// the level and unpauses (the start button and the countdown's "GO!" do
// this once the menu screens are built; remove this component then).
class SteeringRaceStart : public engine::Behaviour {
public:
    void Start() override;
    void Update() override;
    static void Reflect(engine::Fields& f) { Behaviour::Reflect(f); }

private:
    int framesSinceStart = -1;
    bool paused = false;
    bool released = false;
};

}  // namespace Quorvi::Trundle
