/*
 * Resolves the names in the asset's states and transitions to indices, so an animator can choose
 * transitions without comparing strings. Compile does this once, logs the names it cannot resolve
 * and keeps the result in c_ until Invalidate. The lookups scan in file order, so the first of two
 * equal names wins.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/core/Log.h"

namespace engine {

int AnimatorController::ParameterIndex(std::string_view n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}

int AnimatorController::StateIndex(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

const AnimatorController::Compiled& AnimatorController::Compile() {
    if (compiled_) return c_;
    compiled_ = true;
    c_ = Compiled{};
    const std::string where = path().empty() ? std::string("animator controller") : path();
    // Ends as -1 only when there are no states, which leaves an animator nothing to play.
    c_.defaultState = defaultState.empty() ? (states.empty() ? -1 : 0) : StateIndex(defaultState);
    if (c_.defaultState < 0 && !defaultState.empty()) {
        Log::ErrorF("{}: default state \"{}\" does not exist; the first state plays", where, defaultState);
        c_.defaultState = states.empty() ? -1 : 0;
    }
    for (const AnimatorState& s : states) {
        int p = s.speedParameter.empty() ? -1 : ParameterIndex(s.speedParameter);
        if (!s.speedParameter.empty() && (p < 0 || parameters[p].type != AnimatorParameterType::Float)) {
            Log::ErrorF("{}: state \"{}\": speed parameter \"{}\" is not a float parameter", where, s.name, s.speedParameter);
            p = -1;
        }
        // Each state adds one entry, -1 included, so the list can be indexed by state.
        c_.speedParameter.push_back(p);
    }
    c_.byState.resize(states.size());
    for (size_t ti = 0; ti < transitions.size(); ++ti) {
        const AnimatorTransition& t = transitions[ti];
        Transition r;
        bool any = t.from.empty() || t.from == "Any";
        r.from = any ? -1 : StateIndex(t.from);
        r.to = StateIndex(t.to);
        // A negative duration becomes 0, which the animator plays as a cut.
        r.duration = std::max(t.duration, 0.f);
        r.exitTime = t.exitTime;
        r.hasExitTime = t.hasExitTime;
        r.canTransitionToSelf = t.canTransitionToSelf;
        bool ok = r.to >= 0 && (any || r.from >= 0);
        if (!ok) Log::ErrorF("{}: transition {} (\"{}\" -> \"{}\") names a state that does not exist", where, ti, t.from, t.to);
        for (const AnimatorCondition& c : t.conditions) {
            int p = ParameterIndex(c.parameter);
            if (p < 0) {
                Log::ErrorF("{}: transition {} (\"{}\" -> \"{}\") tests parameter \"{}\" that does not exist", where, ti,
                            t.from, t.to, c.parameter);
                // The loop goes on after a bad parameter, so one compile logs them all.
                ok = false;
                continue;
            }
            r.conditions.push_back({p, c.mode, c.threshold});
        }
        // The whole transition is dropped: without its unresolved condition it would fire when it
        // should not.
        if (!ok) continue;
        if (any)
            c_.anyState.push_back(std::move(r));
        else
            c_.byState[r.from].push_back(std::move(r));
    }
    return c_;
}

}  // namespace engine
