/*
 * Runs routines on one component that outlives scene changes. Both Run overloads start the routine
 * with this runner as its owner, and Invoke goes the same way after wrapping its action in a
 * waiting routine. OnDestroy sets the flag that turns both Stop overloads into no-ops.
 */
#include "game/utils/RoutineRunner.h"

namespace QuorviLab::Utility {

void RoutineRunner::Awake() { engine::DontDestroyOnLoad(gameObject()); }

void RoutineRunner::OnDestroy() {
    engine::Log::Info("RoutineRunner destroyed");
    applicationIsQuitting = true;
}

engine::RoutineHandle RoutineRunner::Run(engine::Routine& routine) { return engine::StartRoutine(this, routine); }

engine::RoutineHandle RoutineRunner::Run(engine::Routine&& routine) { return engine::StartRoutine(this, std::move(routine)); }

void RoutineRunner::Stop(engine::Routine& routine) {
    if (routine.IsNull() || applicationIsQuitting) return;
    engine::StopRoutine(this, routine);
}

void RoutineRunner::Stop(engine::RoutineHandle handle) {
    if (!handle || applicationIsQuitting) return;
    engine::StopRoutine(this, handle);
}

engine::RoutineHandle RoutineRunner::Invoke(std::function<void()> action, float delay, bool isRealtime) {
    return Run(InvokeRoutine(std::move(action), delay, isRealtime));
}

// The action is taken by value so that the routine's own frame keeps it through the wait.
engine::Routine RoutineRunner::InvokeRoutine(std::function<void()> action, float delay, bool isRealtime) {
    co_await (isRealtime ? engine::WaitForSecondsRealtime(delay) : engine::WaitForSeconds(delay));
    if (action) action();
}

}  // namespace QuorviLab::Utility
