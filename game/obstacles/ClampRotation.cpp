#include "game/obstacles/ClampRotation.h"

#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace Quorvi::Trundle::Utils {

void ClampRotation::Clamp() {
    engine::Transform* t = transform();
    const engine::Vector3 angles = t->eulerAngles();  // each in [0, 360)
    const engine::Vector3 limits = maxRotation;
    const engine::Vector3 axes[3] = {engine::math::Right, engine::math::Up, engine::math::Forward};
    engine::RigidBody* body = rb.Get();
    engine::Vector3 result = angles;
    engine::Vector3 spin = body ? body->angularVelocity() : engine::Vector3(0, 0, 0);
    bool limited = false, spinChanged = false;
    for (int i = 0; i < 3; ++i) {
        const float m = limits[i];
        if (m < 0) continue;  // a free axis keeps its reading
        const float a = angles[i];
        float signedAngle = a > 180.f ? a - 360.f : a;
        bool clamped = false;
        if (signedAngle > m) {
            signedAngle = m;
            clamped = true;
        } else if (signedAngle < -m) {
            signedAngle = -m;
            clamped = true;
        }
        result[i] = signedAngle;
        if (!clamped) continue;
        limited = true;
        if (body) {
            spin -= axes[i] * engine::math::Dot(spin, axes[i]);
            spinChanged = true;
        }
    }
    // Within every limit the rotation is left untouched, so a body that is
    // not being held is not teleported by rewriting its own pose each frame.
    if (!limited) return;
    t->SetEulerAngles(result);
    if (spinChanged) body->SetAngularVelocity(spin);
}

void ClampRotation::ExposeState(engine::Json& out) const {
    out["enabled"] = enabled();
    out["maxRotation"] = engine::Json::array({maxRotation.x, maxRotation.y, maxRotation.z});
}

}  // namespace Quorvi::Trundle::Utils
