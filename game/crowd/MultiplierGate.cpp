#include "game/crowd/MultiplierGate.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/crowd/PusherSpawner.h"

namespace Quorvi::Trundle {

using Enums::GateActionType;

std::string MultiplierGate::LabelText() const {
    const auto index = static_cast<size_t>(gateType);
    std::string sign = index < actionChars.size() ? actionChars[index] : std::string();
    return sign + std::to_string(actionValue);
}

void MultiplierGate::Start() {
    const auto index = static_cast<size_t>(gateType);
    if (index >= actionChars.size())
        engine::Log::Warning("MultiplierGate on \"" + gameObject()->name() + "\": actionChars has no sign for " +
                             std::string(engine::EnumName(gateType)) + "; the label shows the number alone");
    engine::TextMesh* label = gateText.Get();
    if (!label) {
        engine::Log::Error("MultiplierGate on \"" + gameObject()->name() + "\": no gateText set; the gate has no label");
        return;
    }
    label->text = LabelText();
}

void MultiplierGate::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    PusherSpawner* spawner = other->gameObject()->GetComponent<PusherSpawner>();
    if (!spawner) return;
    switch (gateType) {
        case GateActionType::Add:
            spawner->Add(actionValue);
            break;
        case GateActionType::Remove:
            // The car's dude count is deliberately left alone: the gate takes
            // dudes off without lowering the car's speed cap.
            spawner->Remove(actionValue, Enums::ObstacleType::Gate);
            break;
        case GateActionType::Multiply: {
            // In 64 bits and capped: a large designer value must not overflow
            // (Add stops at the last free push point anyway).
            const int64_t extra = int64_t(spawner->PusherCount()) * (int64_t(actionValue) - 1);
            spawner->Add(static_cast<int>(std::clamp<int64_t>(extra, INT_MIN, INT_MAX)));
            break;
        }
        default:
            return;  // not a gate action: nothing to do
    }
    ++carsActedOn;
}

void MultiplierGate::ExposeState(engine::Json& out) const {
    const engine::TextMesh* label = gateText.Get();
    out["text"] = label ? engine::Json(label->text) : engine::Json(nullptr);
    out["carsActedOn"] = carsActedOn;
}

}  // namespace Quorvi::Trundle
