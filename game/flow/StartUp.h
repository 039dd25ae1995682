#pragma once
// Start-up components: the managers' initialisation of a level scene, the
// start-up scene's placed dude, and the stand-in race start that holds the
// race until the first steering input (until the menu screens exist).
#include "engine/core/Behaviour.h"
#include "engine/reflect/Type.h"
#include "game/crowd/CoinTrigger.h"
#include "game/crowd/Dudes.h"

namespace Quorvi::SDK::Systems {

// On its first frame initialises the level's managers in a fixed order: the
// coins manager, the UI manager (which sets up every screen), then the
// progress manager. The abilities, customisation and gift managers join this
// order once the game has them. A manager missing from the scene is logged
// and skipped.
class InitManager : public engine::Behaviour {
public:
    void Start() override;
    static void Reflect(engine::Fields& f) { Behaviour::Reflect(f); }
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

// On its first frame initialises the coins manager, then the level manager;
// a missing one is logged and skipped.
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
