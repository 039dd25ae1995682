#include "engine/physics/Joint.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

namespace {
constexpr float kMaxY = 89.f;  // the middle Euler angle of the joint frame must stay clear of 90

void SetAxis(btGeneric6DofSpring2Constraint& c, int axis, ConfigurableJointMotion m, float lo, float hi) {
    switch (m) {
        case ConfigurableJointMotion::Locked: c.setLimit(axis, 0, 0); break;
        case ConfigurableJointMotion::Limited: c.setLimit(axis, std::min(lo, hi), std::max(lo, hi)); break;
        case ConfigurableJointMotion::Free: c.setLimit(axis, 1, -1); break;
    }
}

void SetDrive(btGeneric6DofSpring2Constraint& c, int axis, const JointDrive& d, float target, float targetVelocity) {
    if (d.positionSpring > 0 || d.positionDamper > 0) {
        c.enableSpring(axis, true);
        c.setStiffness(axis, d.positionSpring);
        c.setDamping(axis, d.positionDamper);
        c.setEquilibriumPoint(axis, target);
    }
    if (targetVelocity != 0 && d.maximumForce > 0) {
        c.enableMotor(axis, true);
        c.setTargetVelocity(axis, targetVelocity);
        c.setMaxMotorForce(axis, std::min(d.maximumForce, 1e9f));
    }
}

// The Bullet frame of a body (centre of mass, rotation) as its transform has
// it now. Frames built from it are local, so which pose it is does not matter,
// as long as points and frame come from the same one.
btTransform BodyFrame(const RigidBody* b) {
    const Transform* t = b->transform();
    return bt::T(t->position() + t->rotation() * b->centerOfMass, t->rotation());
}
}  // namespace

void Joint::SetConnectedBody(RigidBody* body) {
    connectedBody = body;
    CaptureRestPose();
    dirty_ = true;
}

void Joint::SetRestPose(const Vector3& anchorOnConnected, const Quaternion& rotation) {
    connectedAnchor = anchorOnConnected;
    connectedRotation = glm::normalize(rotation);
    autoConfigureConnectedAnchor = autoConfigureConnectedRotation = false;
    restFor_ = connectedBody;
    restAnchor_ = anchor;
    restCaptured_ = true;
    dirty_ = true;
}

RigidBody* Joint::RestReference() const {
    RigidBody* other = connectedBody.Get();
    return other && other != GetComponent<RigidBody>() ? other : nullptr;
}

bool Joint::ConnectedInWorld() const {
    RigidBody* other = RestReference();
    return other && other->body_ && other->inWorld_;
}

bool Joint::ConnectedAbsent() const {
    if (!connectedBody.WasAssigned()) return false;  // never given one, or given null: the world
    RigidBody* other = connectedBody.Get();
    if (other && other == GetComponent<RigidBody>()) return false;  // itself: the world, as without one
    return !other || !other->body_ || !other->inWorld_;
}

void Joint::CaptureRestPose(bool rotationToo) {
    Transform* t = transform();
    RigidBody* other = RestReference();
    Vector3 anchorWorld = t->TransformPoint(anchor);
    if (autoConfigureConnectedAnchor)
        connectedAnchor = other ? other->transform()->InverseTransformPoint(anchorWorld) : anchorWorld;
    if (autoConfigureConnectedRotation && rotationToo)
        connectedRotation = other ? glm::inverse(other->transform()->rotation()) * t->rotation() : t->rotation();
    restFor_ = connectedBody;
    restAnchor_ = anchor;
    restCaptured_ = true;
}

Vector3 Joint::currentForce() const { return feedback_ ? bt::V(feedback_->m_appliedForceBodyA) : Vector3(0); }
Vector3 Joint::currentTorque() const { return feedback_ ? bt::V(feedback_->m_appliedTorqueBodyA) : Vector3(0); }

void Joint::OnEnable() {
    CaptureRestPose();
    PhysicsWorld::Get().AddJoint(this);
}
void Joint::OnDisable() {
    if (world_) world_->RemoveJoint(this);
}
void Joint::OnDestroy() {
    if (world_) world_->RemoveJoint(this);
}

void Joint::Release() {
    if (constraint_ && world_) world_->Dynamics()->removeConstraint(constraint_);
    delete constraint_;
    constraint_ = nullptr;
    delete feedback_;
    feedback_ = nullptr;
    for (const Ref<RigidBody>& r : {builtBody_, builtConnected_})
        if (RigidBody* b = r.Get()) b->joints_.erase(std::remove(b->joints_.begin(), b->joints_.end(), this), b->joints_.end());
    builtBody_ = nullptr;
    builtConnected_ = nullptr;
}

void Joint::Build() {
    Release();
    dirty_ = false;
    if (broken_ || !world_) return;
    RigidBody* own = GetComponent<RigidBody>();
    if (!own || !own->body_ || !own->inWorld_) return;
    if (ConnectedAbsent()) {
        // Its body is destroyed, inactive or disabled: nothing is held (not
        // even to the world) until the body is simulated again.
        waiting_ = true;
        builtConnected_ = connectedBody;
        return;
    }
    // A connected body assigned through the field since the latest capture
    // (or a changed anchor), or one back in the world after the joint held
    // nothing, takes its rest pose now.
    if (!restCaptured_ || restFor_ != connectedBody || waiting_) CaptureRestPose();
    else if (anchor != restAnchor_) CaptureRestPose(false);
    waiting_ = false;
    RigidBody* other = RestReference();  // null: the world

    // Joint frame on our body: the anchor, axes `axis` and the secondary axis.
    Vector3 x = math::Normalized(axis);
    if (x == Vector3(0)) x = {1, 0, 0};
    Vector3 y = math::Normalized(SecondaryAxis() - x * math::Dot(SecondaryAxis(), x));
    if (y == Vector3(0)) y = std::fabs(x.y) < 0.9f ? math::Normalized(Vector3(0, 1, 0) - x * x.y) : Vector3(0, 0, 1);
    Vector3 z = math::Cross(x, y);
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);  // columns x, y, z in object axes
    btTransform frameA(basis, BodyFrame(own).inverse() * bt::V(transform()->TransformPoint(anchor)));

    // The same frame at rest, on the connected body or in the world.
    btMatrix3x3 restBasis = btMatrix3x3(bt::Q(connectedRotation)) * basis;
    btGeneric6DofSpring2Constraint* c;
    if (other) {
        btTransform frameB(restBasis, BodyFrame(other).inverse() * bt::V(other->transform()->TransformPoint(connectedAnchor)));
        c = new btGeneric6DofSpring2Constraint(*own->body_, *other->body_, frameA, frameB);
    } else {
        // To the world: a fixed frame where the connected anchor is.
        btTransform frameB(restBasis, bt::V(connectedAnchor));
        c = new btGeneric6DofSpring2Constraint(*own->body_, btTypedConstraint::getFixedBody(), frameA, frameB);
    }
    Configure(*c);
    feedback_ = new btJointFeedback();
    c->setJointFeedback(feedback_);
    c->enableFeedback(true);
    constraint_ = c;
    world_->Dynamics()->addConstraint(c, !enableCollision);
    builtBody_ = own;
    builtConnected_ = connectedBody;
    own->joints_.push_back(this);
    if (other) other->joints_.push_back(this);
    own->body_->activate(true);
    if (other) other->body_->activate(true);
}

void FixedJoint::Configure(btGeneric6DofSpring2Constraint& c) const {
    for (int i = 0; i < 6; ++i) c.setLimit(i, 0, 0);
}

void HingeJoint::Configure(btGeneric6DofSpring2Constraint& c) const {
    for (int i = 0; i < 3; ++i) c.setLimit(i, 0, 0);
    c.setLimit(4, 0, 0);
    c.setLimit(5, 0, 0);
    if (useLimits) c.setLimit(3, std::min(limits.min, limits.max) * math::Deg2Rad, std::max(limits.min, limits.max) * math::Deg2Rad);
    else c.setLimit(3, 1, -1);
    if (useMotor) {
        c.enableMotor(3, true);
        c.setTargetVelocity(3, motor.targetVelocity * math::Deg2Rad);
        c.setMaxMotorForce(3, motor.force);
    }
    if (useSpring) {
        c.enableSpring(3, true);
        c.setStiffness(3, spring.spring);
        c.setDamping(3, spring.damper);
        c.setEquilibriumPoint(3, spring.targetPosition * math::Deg2Rad);
    }
}

float HingeJoint::angle() const {
    if (!constraint_) return 0;
    constraint_->calculateTransforms();
    return constraint_->getAngle(0) * math::Rad2Deg;
}

void ConfigurableJoint::Configure(btGeneric6DofSpring2Constraint& c) const {
    float l = std::fabs(linearLimit);
    SetAxis(c, 0, xMotion, -l, l);
    SetAxis(c, 1, yMotion, -l, l);
    SetAxis(c, 2, zMotion, -l, l);
    SetAxis(c, 3, angularXMotion, lowAngularXLimit * math::Deg2Rad, highAngularXLimit * math::Deg2Rad);
    float ylim = std::min(std::fabs(angularYLimit), kMaxY) * math::Deg2Rad;
    SetAxis(c, 4, angularYMotion == ConfigurableJointMotion::Free ? ConfigurableJointMotion::Limited : angularYMotion, -ylim, ylim);
    if (angularYMotion == ConfigurableJointMotion::Free) c.setLimit(4, -kMaxY * math::Deg2Rad, kMaxY * math::Deg2Rad);
    float zlim = std::fabs(angularZLimit) * math::Deg2Rad;
    SetAxis(c, 5, angularZMotion, -zlim, zlim);
    SetDrive(c, 0, xDrive, targetPosition.x, targetVelocity.x);
    SetDrive(c, 1, yDrive, targetPosition.y, targetVelocity.y);
    SetDrive(c, 2, zDrive, targetPosition.z, targetVelocity.z);
    SetDrive(c, 3, angularXDrive, targetRotation.x * math::Deg2Rad, targetAngularVelocity.x * math::Deg2Rad);
    SetDrive(c, 4, angularYZDrive, targetRotation.y * math::Deg2Rad, targetAngularVelocity.y * math::Deg2Rad);
    SetDrive(c, 5, angularYZDrive, targetRotation.z * math::Deg2Rad, targetAngularVelocity.z * math::Deg2Rad);
}

}  // namespace engine
