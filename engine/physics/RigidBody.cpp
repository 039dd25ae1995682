/*
 * Passes velocities, forces and setting changes from game code to a Bullet body and reads its
 * motion back. Continuous forces go straight to Bullet, while impulses and velocity changes gather
 * in the pending fields until ApplyPending hands them over. Kinematic bodies ignore forces and
 * record a move target instead. Most settings are stored in their field first, then ApplySettings
 * has PhysicsWorld rebuild the body from it.
 */
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void RigidBody::OnEnable() { PhysicsWorld::Get().AddBody(this); }
void RigidBody::OnDisable() {
    if (world_) world_->RemoveBody(this);
}
void RigidBody::OnDestroy() {
    if (world_) world_->RemoveBody(this);
}

float RigidBody::BulletDamping(float d) const {
    // Bullet scales velocity by (1 - b)^dt; the designer's drag means
    // v *= 1 / (1 + drag * dt) per step.
    float dt = Time::fixedDeltaTime > 0 ? Time::fixedDeltaTime : 0.02f;
    if (d <= 0) return 0.f;
    float perStep = 1.f / (1.f + d * dt);
    // Solves (1 - b)^dt = perStep for b. With d = 1 and dt = 0.02, perStep is about 0.9804 and its
    // 50th power about 0.3715, so b is about 0.6285; Bullet's 0.3715^0.02 then gives 0.9804 again.
    return std::clamp(1.f - std::pow(perStep, 1.f / dt), 0.f, 1.f);
}

// Bullet does not integrate a sleeping body, so the velocity setters and force methods call this
// to make their change take effect.
void RigidBody::Activate() const {
    if (body_ && !isKinematic) body_->activate(true);
}

Vector3 RigidBody::velocity() const { return body_ ? bt::V(body_->getLinearVelocity()) : Vector3(0); }
Vector3 RigidBody::angularVelocity() const { return body_ ? bt::V(body_->getAngularVelocity()) : Vector3(0); }

void RigidBody::SetVelocity(const Vector3& v) {
    if (!body_ || isKinematic) return;
    body_->setLinearVelocity(bt::V(v) * body_->getLinearFactor());
    Activate();
}

void RigidBody::SetAngularVelocity(const Vector3& w) {
    if (!body_ || isKinematic) return;
    body_->setAngularVelocity(bt::V(w) * body_->getAngularFactor());
    Activate();
}

Vector3 RigidBody::position() const {
    if (!body_) return transform()->position();
    const btTransform& t = body_->getWorldTransform();
    // Bullet's origin is the centre of mass, so the rotated offset comes off. Unrotated, with
    // centerOfMass (0, 1, 0) and a Bullet origin of (2, 5, 0), the object is at (2, 4, 0).
    return bt::V(t.getOrigin()) - bt::Q(t.getRotation()) * centerOfMass;
}

Quaternion RigidBody::rotation() const { return body_ ? bt::Q(body_->getWorldTransform().getRotation()) : transform()->rotation(); }

Vector3 RigidBody::worldCenterOfMass() const {
    return body_ ? bt::V(body_->getCenterOfMassPosition()) : transform()->TransformPoint(centerOfMass);
}

Vector3 RigidBody::GetPointVelocity(const Vector3& p) const {
    if (!body_) return Vector3(0);
    return bt::V(body_->getVelocityInLocalPoint(bt::V(p) - body_->getCenterOfMassPosition()));
}

void RigidBody::SetMass(float m) {
    mass = m;
    ApplySettings();
}
void RigidBody::SetKinematic(bool k) {
    isKinematic = k;
    ApplySettings();
}
void RigidBody::SetUseGravity(bool g) {
    useGravity = g;
    ApplySettings();
}
void RigidBody::SetConstraints(uint32_t c) {
    constraints = c;
    ApplySettings();
}
void RigidBody::SetDrag(float d) {
    drag = d;
    if (body_) body_->setDamping(BulletDamping(drag), BulletDamping(angularDrag));
}
void RigidBody::SetAngularDrag(float d) {
    angularDrag = d;
    if (body_) body_->setDamping(BulletDamping(drag), BulletDamping(angularDrag));
}
void RigidBody::SetCenterOfMass(const Vector3& c) {
    centerOfMass = c;
    ApplySettings();
}

void RigidBody::ApplySettings() {
    if (!world_ || !inWorld_) return;
    // Keep the motion across the rebuild (a body made kinematic stops).
    Vector3 v = velocity(), w = angularVelocity();
    world_->RebuildBody(this);
    if (!isKinematic) {
        // The factors are read from the rebuilt body, so the saved speed is dropped on an axis
        // whose factor is now zero.
        body_->setLinearVelocity(bt::V(v) * body_->getLinearFactor());
        body_->setAngularVelocity(bt::V(w) * body_->getAngularFactor());
        Activate();
    } else {
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
    }
}

namespace {
// Inertia tensor in world axes times a vector (for torques that ignore inertia).
btVector3 WorldInertiaTimes(const btRigidBody* b, const btVector3& v) {
    btMatrix3x3 r = b->getWorldTransform().getBasis();
    const btVector3& inv = b->getInvInertiaDiagLocal();
    // Bullet keeps inverse inertia as a diagonal in body axes, so the vector is turned into them,
    // divided and turned back. An inverse of 0.5 makes 3 into 6, which Bullet's own multiplication
    // returns to 3. A zero inverse marks an axis that cannot turn.
    btVector3 local = r.transpose() * v;
    btVector3 scaled(inv.x() > 0 ? local.x() / inv.x() : 0, inv.y() > 0 ? local.y() / inv.y() : 0,
                     inv.z() > 0 ? local.z() / inv.z() : 0);
    return r * scaled;
}
}  // namespace

void RigidBody::AddForce(const Vector3& f, ForceMode mode) {
    if (!body_ || isKinematic) return;
    btVector3 v = bt::V(f);
    // The mass is the body's, so a direct assignment to the field counts only after ApplySettings.
    // At 2 kg, a VelocityChange of 3 queues an impulse of 6, which Bullet divides back to 3 m/s.
    float m = body_->getInvMass() > 0 ? 1.f / body_->getInvMass() : 0.f;
    switch (mode) {
        case ForceMode::Force: body_->applyCentralForce(v); break;
        case ForceMode::Acceleration: body_->applyCentralForce(v * m); break;
        case ForceMode::Impulse: pendingImpulse_ += bt::V(v); hasPending_ = true; break;
        case ForceMode::VelocityChange: pendingImpulse_ += bt::V(v * m); hasPending_ = true; break;
    }
    Activate();
}

void RigidBody::ApplyPending() {
    if (!hasPending_) return;
    hasPending_ = false;
    if (body_ && !isKinematic) {
        body_->applyCentralImpulse(bt::V(pendingImpulse_));
        body_->applyTorqueImpulse(bt::V(pendingTorqueImpulse_));
        // Spin is added without passing through the inertia tensor, unlike the torque impulse, but
        // still obeys the angular factor.
        body_->setAngularVelocity(body_->getAngularVelocity() + bt::V(pendingSpin_) * body_->getAngularFactor());
    }
    // Cleared even if the body is kinematic or absent, so a stale impulse cannot fire in a later
    // call.
    pendingImpulse_ = pendingTorqueImpulse_ = pendingSpin_ = Vector3(0);
}

void RigidBody::AddRelativeForce(const Vector3& f, ForceMode mode) { AddForce(rotation() * f, mode); }

void RigidBody::AddTorque(const Vector3& t, ForceMode mode) {
    if (!body_ || isKinematic) return;
    btVector3 v = bt::V(t);
    switch (mode) {
        case ForceMode::Force: body_->applyTorque(v); break;
        case ForceMode::Acceleration: body_->applyTorque(WorldInertiaTimes(body_, v)); break;
        case ForceMode::Impulse: pendingTorqueImpulse_ += t; hasPending_ = true; break;
        case ForceMode::VelocityChange: pendingSpin_ += t; hasPending_ = true; break;
    }
    Activate();
}

void RigidBody::AddRelativeTorque(const Vector3& t, ForceMode mode) { AddTorque(rotation() * t, mode); }

void RigidBody::AddForceAtPosition(const Vector3& f, const Vector3& p, ForceMode mode) {
    if (!body_ || isKinematic) return;
    btVector3 v = bt::V(f);
    btVector3 rel = bt::V(p) - body_->getCenterOfMassPosition();
    float m = body_->getInvMass() > 0 ? 1.f / body_->getInvMass() : 0.f;
    switch (mode) {
        case ForceMode::Force: body_->applyForce(v, rel); break;
        case ForceMode::Acceleration: body_->applyForce(v * m, rel); break;
        case ForceMode::Impulse:
        case ForceMode::VelocityChange: {
            btVector3 j = mode == ForceMode::Impulse ? v : v * m;
            pendingImpulse_ += bt::V(j);
            // The lever arm makes an off-centre push turn the body too: at 2 kg, a VelocityChange
            // of (0, 1, 0) at offset (1, 0, 0) gives j = (0, 2, 0) and a torque impulse of (0, 0,
            // 2).
            pendingTorqueImpulse_ += bt::V(rel.cross(j));
            hasPending_ = true;
            break;
        }
    }
    Activate();
}

void RigidBody::MovePosition(const Vector3& p) {
    if (isKinematic) {
        // The first call fills the other half of the target from the current pose, and later calls
        // keep it, so MovePosition and MoveRotation combine in either order.
        if (!hasMoveTarget_) moveRot_ = rotation();
        movePos_ = p;
        hasMoveTarget_ = true;
        return;
    }
    transform()->SetPosition(p);
}

void RigidBody::MoveRotation(const Quaternion& q) {
    if (isKinematic) {
        if (!hasMoveTarget_) movePos_ = position();
        moveRot_ = q;
        hasMoveTarget_ = true;
        return;
    }
    transform()->SetRotation(q);
}

bool RigidBody::IsSleeping() const { return body_ && !isKinematic && !body_->isActive(); }

void RigidBody::Sleep() {
    if (!body_ || isKinematic) return;
    // Without zeroing, the body would resume its old motion when next woken.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::WakeUp() { Activate(); }

}  // namespace engine
