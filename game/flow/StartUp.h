#pragma once
// Start-up components of level scenes, and the two helpers the playable loop
// uses until the menu screens and the start-up dude exist.
#include "engine/core/Behaviour.h"
#include "engine/reflect/Type.h"
#include "game/crowd/CoinTrigger.h"
#include "game/crowd/Dudes.h"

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

// The start-up scene's placed dude joins its car on the first frame; once it
// has reached its push point, the connector loads the stored current level.
// A dude that cannot be placed (no car, no dude, no free point) is logged
// and the level is loaded at once, so the game always starts.
class InitialLevel : public engine::Behaviour {
public:
    engine::Ref<MobsConnector> car;
    engine::Ref<JointHolder> dude;
    engine::Ref<Quorvi::Trundle::ProjectSpecific::GameplayContent::CoinTrigger> dudeCoinTrigger;

    void Start() override;
    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("car", &InitialLevel::car).Add("dude", &InitialLevel::dude).Add("dudeCoinTrigger", &InitialLevel::dudeCoinTrigger);
    }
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
