#pragma once
// FsmBehaviour<T>: a component that builds a StateMachine<T> from state
// components and runs the current state's work every frame.
//
// The owner calls InitFSM(states) and then Fsm()->SetStartState(...) in its
// Start, so the machine exists before the first Update. Until then Update
// does nothing.
//
// InitFSM first initialises every state (each builds its transition list),
// then, in array order, registers each state's UpdateState() as the per-frame
// action of its StateType() followed by its transitions. Two states with the
// same StateType(): the first keeps the per-frame action, the second's
// transitions still join under that state. Absent entries are skipped.
//
// The registered actions hold their state component weakly: once a state
// component is destroyed, its per-frame work and its transition actions are
// skipped (the transitions themselves stay registered).
#include <concepts>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "game/core/FsmBehaviourState.h"
#include "game/core/StateMachine.h"

namespace Quorvi::Trundle::Core::GameManager {

template <typename T>
class FsmBehaviour : public engine::Behaviour {
public:
    using Machine = Quorvi::SDK::VizuDide::StateMachine::StateMachine<T>;
    using State = FsmBehaviourState<T>;

    // Null until InitFSM.
    Machine* Fsm() const { return fsm_.get(); }

    void ExposeState(engine::Json& out) const override {
        if (fsm_) out["currentState"] = engine::EnumName(fsm_->CurrentState());
    }

    void Update() override {
        // Held for the call: a state's work may rebuild the machine.
        if (std::shared_ptr<Machine> machine = fsm_) machine->Execute();
    }

    void InitFSM(std::vector<engine::Ref<State>> states) {
        auto machine = std::make_shared<Machine>();
        fsm_ = machine;
        for (auto& entry : states)
            if (State* s = entry.Get()) s->Init(machine);
        for (auto& entry : states) {
            State* s = entry.Get();
            if (!s) continue;
            machine->AddState(s->StateType(), [state = engine::Ref<State>(s)] {
                if (State* live = state.Get()) live->UpdateState();
            });
            ConnectTransitions(s);
        }
    }
    // A designer list of a concrete state type.
    template <typename U>
        requires(std::derived_from<U, State> && !std::same_as<U, State>)
    void InitFSM(const std::vector<engine::Ref<U>>& states) {
        InitFSM(std::vector<engine::Ref<State>>(states.begin(), states.end()));
    }

    // Registers the state's transitions, in list order, from its StateType().
    void ConnectTransitions(State* state) {
        if (!fsm_ || !state || !state->transitions()) return;
        engine::Ref<State> owner = state;
        for (const StateTransition<T>& t : *state->transitions()) {
            Quorvi::SDK::VizuDide::StateMachine::Action action;
            if (t.action())
                action = [owner, inner = t.action()] {
                    if (owner) inner();
                };
            fsm_->AddTransition(state->StateType(), t.toState(), std::move(action));
        }
    }

private:
    std::shared_ptr<Machine> fsm_;
};

}  // namespace Quorvi::Trundle::Core::GameManager
