#pragma once
// What the game manager asks of the level's gameplay modules that it holds
// but does not own: the registry of the player's car and the bots, the
// skin-change module and the coin-effect pipeline. A scene's module
// component implements the interface; the manager holds the component and
// finds the interface on it, so the manager works with whichever modules a
// scene has and reports the ones it lacks.
#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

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

// The queue of coin effects of cars picking up dudes (the manager only hands
// it out): it starts a few queued actions per frame, so a burst of joins is
// spread over several frames, and lends out the pooled coin icons.
class IEffectPipeline {
public:
    using Action = std::function<void()>;

    virtual ~IEffectPipeline() = default;
    // Queues `action`. `dropped`, when given, runs instead if the queue is
    // thrown away before the action's turn (the pipeline destroyed), so an
    // action that owes something (a coin) can settle it.
    virtual void Add(Action action, Action dropped = {}) = 0;
    // An active coin icon from the pool; null when none can be made.
    virtual engine::Image* GetCoin() = 0;
    // Gives an icon back (deactivated); an icon already back is left alone.
    virtual void ReleaseCoin(engine::Image* image) = 0;
};

}  // namespace Quorvi::SDK::Systems
