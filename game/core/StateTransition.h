#pragma once
// StateTransition<T>: one transition out of a state component, as the state
// declares it in OnInit(): the state it leads to and the action (possibly
// empty) run when it is taken.
#include <utility>

#include "game/core/StateMachine.h"

namespace Quorvi::Trundle::Core::GameManager {

template <typename T>
class StateTransition {
public:
    StateTransition(T stateType, Quorvi::SDK::VizuDide::StateMachine::Action toAction)
        : toState_(stateType), action_(std::move(toAction)) {}

    T toState() const { return toState_; }
    const Quorvi::SDK::VizuDide::StateMachine::Action& action() const { return action_; }

private:
    T toState_;
    Quorvi::SDK::VizuDide::StateMachine::Action action_;
};

}  // namespace Quorvi::Trundle::Core::GameManager
