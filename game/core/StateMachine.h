#pragma once
// StateMachine<T>: a finite-state machine keyed by an enumeration.
//
//     StateMachine<Mode> fsm;
//     fsm.AddState(Mode::Menu, [&] { ... per-frame work ... });
//     fsm.AddState(Mode::Race, nullptr);
//     fsm.AddTransition(Mode::Menu, Mode::Race, [&] { ShowRaceScreen(); });
//     fsm.SetStartState(Mode::Menu);   // no transition action, nothing logged
//     fsm.Execute();                   // every frame: the current state's work
//     fsm.RequestChangeState(Mode::Race);
//
// Each state has one per-frame action; each allowed transition is an ordered
// pair with an optional action. A request is taken only when its pair was
// registered: the pair's action runs while CurrentState() still reads the old
// state, then "Transition from A to B (time:t)" goes to the info log (t is
// Time::time), then the state changes. Transitions are directed.
//
// Misuse (a duplicate state or pair, an unknown start state, removing an
// unknown pair, a failure inside a state's per-frame work) is written to the
// error log and changes nothing. States are written by their declared names
// (ENGINE_ENUM_NAMES), else as numbers.
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Type.h"

namespace Quorvi::SDK::VizuDide::StateMachine {

using Action = std::function<void()>;

template <typename T>
class StateMachine {
    static_assert(std::is_enum_v<T>, "a state machine is keyed by an enumeration");

public:
    StateMachine() = default;

    T CurrentState() const { return currentState; }

    // The first action registered for a state stays.
    void AddState(T state, Action action) {
        if (!states.emplace(state, std::move(action)).second)
            engine::Log::ErrorF("{0} already exist", engine::EnumName(state));
    }

    // The first action registered for a pair stays. The action may be empty.
    void AddTransition(T startState, T endState, Action action) {
        if (!transitions.emplace(std::pair{startState, endState}, std::move(action)).second)
            engine::Log::ErrorF("Transition from {0} to {1} already exists", engine::EnumName(startState),
                                engine::EnumName(endState));
    }

    void RemoveTransition(T startState, T endState) {
        if (transitions.erase(std::pair{startState, endState}) == 0)
            engine::Log::ErrorF("FSM doesn't contain transition from {0} to {1}", engine::EnumName(startState),
                                engine::EnumName(endState));
    }

    // Jumps to a registered state at once, running no transition action.
    void SetStartState(T startState) {
        if (states.count(startState) == 0) {
            engine::Log::ErrorF("FSM doesn't contain {0} ", engine::EnumName(startState));
            return;
        }
        currentState = startState;
    }

    // Takes the transition from the current state if that pair is registered;
    // otherwise nothing changes. Development builds note the refusal.
    void RequestChangeState(T anotherState) {
        auto it = transitions.find(std::pair{currentState, anotherState});
        if (it == transitions.end()) {
#if !defined(NDEBUG) || defined(TRUNDLE_DEV)
            engine::Log::Warning("Transition " + engine::EnumName(currentState) + " => " +
                                 engine::EnumName(anotherState) + " does not exist.");
#endif
            return;
        }
        // A copy: the action may remove or re-register its own pair.
        Action action = it->second;
        ChangeState(anotherState, action);
    }

    // Runs the current state's per-frame action. A current state without a
    // registered action, or an exception from the action, is logged as an
    // error on every call; the next call tries again.
    void Execute() {
        auto it = states.find(currentState);
        if (it == states.end()) {
            ReportExecuteError("The given key '" + engine::EnumName(currentState) +
                               "' was not present in the dictionary.");
            return;
        }
        if (!it->second) return;
        try {
            it->second();
        } catch (const std::exception& e) {
            ReportExecuteError(e.what());
        } catch (...) {
            ReportExecuteError("unknown exception");
        }
    }

private:
    void ChangeState(T newState, const Action& action) {
        const T oldState = currentState;
        if (action) action();
        engine::Log::InfoF("Transition from {0} to {1} (time:{2})", engine::EnumName(oldState),
                           engine::EnumName(newState), engine::Time::time);
        currentState = newState;
    }

    static void ReportExecuteError(const std::string& what) {
        engine::Log::ErrorF("Error occurs during executing: {0}", what);
    }

    std::map<std::pair<T, T>, Action> transitions;
    std::map<T, Action> states;
    T currentState{};
};

}  // namespace Quorvi::SDK::VizuDide::StateMachine
