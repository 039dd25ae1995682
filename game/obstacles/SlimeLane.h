#pragma once
// SlimeLane: a lane of slime that was meant to push what crosses it sideways
// and slow its turning. The lane is placed in levels but does nothing: its
// trigger hooks are empty and nothing implements ISpeedUpable. It keeps its
// designer data so scenes that carry it still load.
#include <map>

#include "engine/core/GameObject.h"

namespace Quorvi::Tumbleway::Utility {

// Something the lane could push off its course.
class ISpeedUpable {
public:
    virtual ~ISpeedUpable() = default;
    virtual void SetDirectionDeviation(const engine::Vector3& deviation) = 0;
};

class SlimeLane : public engine::Behaviour {
public:
    // ---- designer data ----
    bool isSpeedUpable = false;
    float speed = 0;
    float rotationSlowdownStrength = 0.3f;

    // ---- runtime (never filled) ----
    std::map<ISpeedUpable*, int> speedUpables;
    engine::Vector3 _directionDeviationBySpeed{0, 0, 0};

    // No hooks: the lane's creation and trigger steps are empty, and leaving
    // them out keeps it off the physics reports.

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("isSpeedUpable", &SlimeLane::isSpeedUpable)
            .Add("speed", &SlimeLane::speed)
            .Add("rotationSlowdownStrength", &SlimeLane::rotationSlowdownStrength);
    }
};

}  // namespace Quorvi::Tumbleway::Utility
