#pragma once
// Lets plain objects, which cannot own routines, run them on one shared,
// long-lived component, and offers a delayed call. Made on first use on the
// shared container object, which survives scene loads.
#include <functional>

#include "engine/async/Routine.h"
#include "engine/core/GameObject.h"
#include "game/core/SSingleton.h"

namespace QuorviLab::Utility {

// I() makes it on first use, on the "SSingletonContainer" object.
class RoutineRunner : public Singleton::SSingleton<RoutineRunner> {
public:
    bool applicationIsQuitting = false;  // set when the runner is destroyed

    void Awake() override;
    // Replaces the holder's step: the shared references are left as they are.
    void OnDestroy() override;

    // Starts the routine on this runner. The lvalue form remembers what it
    // started in `routine`, for Stop(routine).
    engine::RoutineHandle Run(engine::Routine& routine);
    engine::RoutineHandle Run(engine::Routine&& routine);
    // Stops the routine started from `routine` and makes `routine` null; does
    // nothing for a null routine or once the runner is being destroyed.
    void Stop(engine::Routine& routine);
    void Stop(engine::RoutineHandle handle);
    // Calls `action` once after `delay` seconds: real seconds when isRealtime,
    // game seconds (stopped while timeScale is 0) otherwise.
    engine::RoutineHandle Invoke(std::function<void()> action, float delay, bool isRealtime = false);
    engine::Routine InvokeRoutine(std::function<void()> action, float delay, bool isRealtime);
};

}  // namespace QuorviLab::Utility
