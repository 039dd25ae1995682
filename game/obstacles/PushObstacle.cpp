#include "game/obstacles/PushObstacle.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"

namespace Quorvi::Trundle::Obstacles {

using engine::Vector3;
namespace math = engine::math;

std::optional<PushObstacle::CollisionData> PushObstacle::GetCollisionData(const engine::Collision& collision,
                                                                           CarModifiers* modifiers) const {
    if (!modifiers) return std::nullopt;
    PhysicsContainer* container = modifiers->physContainer.Get();
    engine::RigidBody* rb = container ? container->rb.Get() : nullptr;
    if (!rb || rb->IsDestroyRequested()) return std::nullopt;
    // Without a contact point there is no normal to push along.
    if (collision.contactCount() == 0) return std::nullopt;
    engine::Transform* carTransform = rb->transform();
    const Vector3 hitNormal = collision.GetContact(0).normal;
    const Vector3 forward = carTransform->forward();
    const float hitDot = math::Dot(forward, hitNormal);
    const float side = std::abs(math::Dot(forward, math::Left));
    const float collisionDot = std::max(hitDot, side);
    return CollisionData(modifiers, rb, carTransform, hitNormal, hitDot, collisionDot);
}

void PushObstacle::ProcessHit(const CollisionData& data) {
    engine::RigidBody* rb = data.rb.Get();
    if (!rb) return;
    stats_.Hit();
    // The car bounces off the obstacle's face: its velocity mirrored on the
    // plane of the contact normal, read before anything below changes it.
    const Vector3 v = rb->velocity();
    const Vector3 n = -data.hitNormal;
    const Vector3 reflected = v - 2.f * math::Dot(v, n) * n;

    if (data.collisionDot > addInertionThreshold) {
        rb->SetVelocity(Vector3(0));
        rb->SetAngularVelocity(Vector3(0));
        if (disableSpeedUp)
            if (CarModifiers* modifiers = data.modifiers.Get()) modifiers->StopSpeedUp();
    } else {
        // A glancing hit damps the spin the faster the car goes. A threshold
        // of zero or less damps nothing (instead of dividing by it).
        const float t = reduceTorqueVelocitySqr > 0 ? math::Clamp01(math::SqrMagnitude(v) / reduceTorqueVelocitySqr) : 0.f;
        rb->SetAngularVelocity(rb->angularVelocity() * (1.f - t));
    }

    // The world-space reflection is applied as if it were in the car's own
    // axes, as the push always has been tuned.
    const Vector3 push = data.collisionDot * (reflected * inertionMultiplier + math::Back * backForce);
    rb->AddRelativeForce(push, engine::ForceMode::VelocityChange);
    RotateCar(data);
}

void PushObstacle::RotateCar(const CollisionData& data) {
    engine::RigidBody* rb = data.rb.Get();
    engine::Transform* carTransform = data.carTransform.Get();
    if (!rb || !carTransform) return;
    const float s = math::Sign(data.hitNormal.x);
    const Vector3 local = carTransform->InverseTransformDirection(data.hitNormal);
    const Vector3 r = math::Euler(0, -90, 0) * local;
    const Vector3 twist = data.collisionDot * (hitImpulseStrength * Vector3(r.x, 0, r.z) + pushTorque * s * math::Down);
    rb->AddRelativeTorque(twist, engine::ForceMode::VelocityChange);
}

std::optional<PushObstacle::CollisionData> PushObstacle::CarHit(const engine::Collision& collision) const {
    engine::Collider* touching = collision.collider;
    if (!touching) return std::nullopt;
    CarModifiers* modifiers = touching->gameObject()->GetComponent<CarModifiers>();
    if (!modifiers) return std::nullopt;
    return GetCollisionData(collision, modifiers);
}

void PushObstacle::TimedCollisionStart(const engine::Collision& collision) {
    if (auto data = CarHit(collision)) ProcessHit(*data);
}

void PushObstacle::TimedCollisionStay(const engine::Collision& collision) {
    auto data = CarHit(collision);
    if (!data || !data->rb) return;
    stats_.Hit();
    RotateCar(*data);
}

void PushObstacle::ExposeState(engine::Json& out) const {
    TimedCollisionBehaviour::ExposeState(out);
    stats_.Write(out);
}

}  // namespace Quorvi::Trundle::Obstacles
