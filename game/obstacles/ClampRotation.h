#pragma once
// ClampRotation: keeps an object's world rotation within limits, axis by
// axis, so a car cannot roll over. Each axis's world Euler angle, read as
// -180..180, is held within +-maxRotation; a negative limit leaves that axis
// free. When an axis had to be limited and `rb` is set, the body's spin about
// that world axis is removed too, so it does not keep pushing past the limit.
//
// It works only while switched on; cars usually carry it switched off and
// their AntiRolloverBehaviour switches it on (for instance in a death zone).
#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"

namespace Quorvi::Trundle::Utils {

class ClampRotation : public engine::Behaviour {
public:
    // ---- designer data ----
    engine::Vector3 maxRotation{45, -1, 45};  // degrees per axis; negative = free
    engine::Ref<engine::RigidBody> rb;        // optional: its angular velocity is trimmed

    // One clamp of the object's rotation, as every frame does.
    void Clamp();
    void Update() override { Clamp(); }

    // "enabled"; "maxRotation": [x, y, z] in degrees.
    void ExposeState(engine::Json& out) const override;
    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("maxRotation", &ClampRotation::maxRotation).Add("rb", &ClampRotation::rb);
    }
};

}  // namespace Quorvi::Trundle::Utils
