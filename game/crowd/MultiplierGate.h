#pragma once
// MultiplierGate: a gate before the finish that changes the crowd of every
// car driving through it, through the car's pusher spawner:
//
//   Add       spawner.Add(actionValue)
//   Remove    spawner.Remove(actionValue, Gate): the dudes fall off, but the
//             car's dude count (and so its speed cap) stays as it was
//   Multiply  spawner.Add(PusherCount * (actionValue - 1)): only the dudes
//             the spawner itself added are multiplied, not road dudes
//
// Every collider of a car that enters acts on its own, so a car with two
// colliders on its spawner's object is acted on twice. The label shows the
// action's sign (actionChars[gateType]) and the value, e.g. "x3"; with no
// sign for the gate's type it shows the number alone.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Effects.h"
#include "game/crowd/Enums.h"

namespace Quorvi::Trundle {

class MultiplierGate : public engine::Behaviour {
public:
    // ---- designer data ----
    engine::Ref<engine::TextMesh> gateText;
    Enums::GateActionType gateType = Enums::GateActionType::Add;
    int actionValue = 0;
    std::vector<std::string> actionChars;  // indexed by GateActionType: the sign before the value

    // ---- runtime ----
    int carsActedOn = 0;  // entering colliders whose spawner the gate acted on

    // The label text: the sign for gateType (none when actionChars has no
    // entry for it) followed by actionValue in decimal.
    std::string LabelText() const;

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;

    // "text": the label's text (null without a label); "carsActedOn".
    void ExposeState(engine::Json& out) const override;
    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("gateText", &MultiplierGate::gateText)
            .Add("gateType", &MultiplierGate::gateType)
            .Add("actionValue", &MultiplierGate::actionValue)
            .Add("actionChars", &MultiplierGate::actionChars);
    }
};

}  // namespace Quorvi::Trundle
