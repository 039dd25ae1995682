#pragma once
// What the game manager asks of the level's gameplay modules that it holds
// but does not own: the registry of the player's car and the bots, the
// skin-change module and the coin-effect pipeline. A scene's module
// component implements the interface; the manager holds the component and
// finds the interface on it, so the manager works with whichever modules a
// scene has and reports the ones it lacks.
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Quorvi::SDK::Systems {

// The participants of the race.
class IGameStateModule {
public:
    virtual ~IGameStateModule() = default;
    // Switches every bot's car (its moving flag and its pushers' animators) on or off.
    virtual void ToggleBots(bool state) = 0;
};

// Puts skins on the cars once they have all registered.
class ISkinChangeModule {
public:
    virtual ~ISkinChangeModule() = default;
    // Raised once the expected number of cars has registered.
    virtual engine::Event<>& OnAllCarsRegistered() = 0;
    // Puts `skin` (a skin asset; null for none) on the player's car.
    virtual void ChangeSkin(engine::Object* skin) = 0;
};

// The queue of coin effects of cars picking up dudes (the manager only hands it out).
class IEffectPipeline {
public:
    virtual ~IEffectPipeline() = default;
};

}  // namespace Quorvi::SDK::Systems
