#pragma once
// FsmBehaviourState<T>: a component that implements one state of an
// FsmBehaviour's machine.
//
//     class MenuState : public FsmBehaviourState<Mode> {
//         void OnInit() override {
//             transitions()->emplace_back(Mode::Race, [this] { ShowRaceScreen(); });
//         }
//     public:
//         void UpdateState() override { if (Pressed()) fsm()->RequestChangeState(Mode::Race); }
//     };
//
// The designer picks which state a component implements (stateType). Init()
// gives the state its machine and a fresh, empty transition list, then calls
// OnInit(), where the state lists the transitions out of itself in order.
// UpdateState() is the state's per-frame work while the machine is in it.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "game/core/StateMachine.h"
#include "game/core/StateTransition.h"

namespace Quorvi::Trundle::Core::GameManager {

template <typename T>
class FsmBehaviourState : public engine::Behaviour {
public:
    using Machine = Quorvi::SDK::VizuDide::StateMachine::StateMachine<T>;

    T StateType() const { return stateType; }
    // The machine this state belongs to; null before Init().
    Machine* fsm() const { return fsm_.get(); }
    // The transitions out of this state, in the order OnInit() added them;
    // null before Init().
    std::vector<StateTransition<T>>* transitions() { return transitions_ ? &*transitions_ : nullptr; }
    const std::vector<StateTransition<T>>* transitions() const { return transitions_ ? &*transitions_ : nullptr; }

    void Init(std::shared_ptr<Machine> fsmObject) {
        transitions_.emplace();
        fsm_ = std::move(fsmObject);
        OnInit();
    }

    virtual void UpdateState() = 0;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("stateType", &FsmBehaviourState::stateType);
    }

protected:
    FsmBehaviourState() = default;
    virtual void OnInit() = 0;

    T stateType{};  // which state this component implements (designer data)

private:
    std::shared_ptr<Machine> fsm_;  // shared with the owner, so a state never outlives its machine
    std::optional<std::vector<StateTransition<T>>> transitions_;
};

}  // namespace Quorvi::Trundle::Core::GameManager
