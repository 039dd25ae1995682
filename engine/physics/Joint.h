#pragma once
// Joints tie a body (the RigidBody on the joint's own object) to another body
// or, when connectedBody was never given one, to a fixed point in the world.
//
// What connectedBody holds:
//   - null (never assigned, assigned null, or the joint's own body): the world;
//   - a simulated body: that body;
//   - a body that is not simulated (destroyed, its object inactive, the
//     component disabled): nothing at all, neither that body nor the world,
//     until it is simulated again. A dude's switched-off ragdoll hand leaves
//     the car free; when the hand is back, the joint holds it, its
//     auto-configured rest pose taken afresh from the transforms at that step.
//     A destroyed body never comes back: assign another one, or null for the world.
//
// Anchors: `anchor` is local to the joint's object; `connectedAnchor` is
// local to the connected body's object, or a world point when there is none.
//
// Rest pose: at rest the anchor sits on the connected anchor and this
// object's rotation is the connected body's rotation (the world's, without
// one) times `connectedRotation`; limits, drive targets and angle() count
// from there. With autoConfigureConnectedAnchor / autoConfigureConnectedRotation
// (the defaults) each is taken from the objects' transforms at the moment the
// joint is enabled or SetConnectedBody is called, so the joint holds the pose
// game code gave the objects in that frame, even if physics has not stepped
// them there yet or they move before the next step. SetRestPose gives it
// outright instead.
//
// Assigning the connectedBody field directly (or changing `anchor`) is seen
// at the next step, and the auto-configured parts are taken then.
//
// A joint whose constraint force exceeds breakForce (newtons) or torque
// exceeds breakTorque (newton-metres) breaks: `broken` is raised, every
// behaviour of its object implementing JointBreakListener gets OnJointBreak,
// and the joint component is destroyed.
#include "engine/core/GameObject.h"
#include "engine/core/Event.h"
#include "engine/physics/PhysicsTypes.h"

class btGeneric6DofSpring2Constraint;
struct btJointFeedback;

namespace engine {

class PhysicsWorld;

class JointBreakListener {
public:
    virtual ~JointBreakListener() = default;
    virtual void OnJointBreak(float breakForce) = 0;
};

enum class ConfigurableJointMotion { Locked = 0, Limited = 1, Free = 2 };

// A spring drive along or about one axis.
struct JointDrive {
    float positionSpring = 0;        // N/m (or N*m/rad)
    float positionDamper = 0;        // N*s/m (or N*m*s/rad)
    float maximumForce = kInfinity;  // N (or N*m)
    static void Reflect(Fields& f) {
        f.Add("positionSpring", &JointDrive::positionSpring)
            .Add("positionDamper", &JointDrive::positionDamper)
            .Add("maximumForce", &JointDrive::maximumForce);
    }
};

class Joint : public Behaviour {
public:
    Ref<RigidBody> connectedBody;
    Vector3 anchor{0, 0, 0};
    Vector3 connectedAnchor{0, 0, 0};
    bool autoConfigureConnectedAnchor = true;
    Quaternion connectedRotation{1, 0, 0, 0};  // this object's rotation at rest, relative to the connected body's
    bool autoConfigureConnectedRotation = true;
    Vector3 axis{1, 0, 0};  // local primary axis
    float breakForce = kInfinity;
    float breakTorque = kInfinity;
    bool enableCollision = false;  // collide with the connected body

    Event<float> broken;  // raised with the force that broke it

    // Connects (null: to the world) and takes the auto-configured rest pose now.
    void SetConnectedBody(RigidBody* body);
    // Fixes the rest pose: `connectedAnchor` in the connected body's local
    // space (world without one) and this object's rotation relative to the
    // connected body's. Turns both auto-configure flags off; applies at the
    // next step.
    void SetRestPose(const Vector3& connectedAnchor, const Quaternion& connectedRotation);
    // Rebuilds the joint at the next step (after changing designer fields);
    // the rest pose stays as it was taken.
    void SetDirty() { dirty_ = true; }
    // The force and torque the constraint applied in the latest step.
    Vector3 currentForce() const;
    Vector3 currentTorque() const;

    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("connectedBody", &Joint::connectedBody)
            .Add("anchor", &Joint::anchor)
            .Add("connectedAnchor", &Joint::connectedAnchor)
            .Add("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor)
            .Add("connectedRotation", &Joint::connectedRotation)
            .Add("autoConfigureConnectedRotation", &Joint::autoConfigureConnectedRotation)
            .Add("axis", &Joint::axis)
            .Add("breakForce", &Joint::breakForce)
            .Add("breakTorque", &Joint::breakTorque)
            .Add("enableCollision", &Joint::enableCollision);
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Sets limits, motors and springs on the freshly made constraint. Axes
    // 0..2 are linear x, y, z of the joint frame, 3..5 angular.
    virtual void Configure(btGeneric6DofSpring2Constraint& c) const = 0;
    virtual Vector3 SecondaryAxis() const { return {0, 1, 0}; }
    btGeneric6DofSpring2Constraint* constraint_ = nullptr;

private:
    friend class PhysicsWorld;
    friend class RigidBody;
    void Build();
    void Release();
    // Takes the auto-configured parts of the rest pose from the transforms now
    // (the rotation only when `rotationToo`).
    void CaptureRestPose(bool rotationToo = true);
    RigidBody* RestReference() const;  // the body the rest pose is relative to, null for the world
    bool ConnectedInWorld() const;     // the connected body is simulated
    bool ConnectedAbsent() const;      // a connected body is assigned but not simulated: hold nothing
    PhysicsWorld* world_ = nullptr;
    btJointFeedback* feedback_ = nullptr;
    Ref<RigidBody> builtBody_, builtConnected_;
    Ref<RigidBody> restFor_;             // connectedBody as of the latest capture
    Vector3 restAnchor_{0, 0, 0};        // anchor as of the latest capture
    bool restCaptured_ = false;
    bool waiting_ = false;               // built as nothing: the connected body is absent
    bool dirty_ = true;
    bool broken_ = false;
};

// Holds the two bodies in their relative pose.
class FixedJoint : public Joint {
public:
    static void Reflect(Fields& f) { Joint::Reflect(f); }

protected:
    void Configure(btGeneric6DofSpring2Constraint& c) const override;
};

struct JointLimits {
    float min = 0;  // degrees
    float max = 0;  // degrees
    static void Reflect(Fields& f) { f.Add("min", &JointLimits::min).Add("max", &JointLimits::max); }
};
struct JointMotor {
    float targetVelocity = 0;  // degrees per second
    float force = 0;           // N*m
    static void Reflect(Fields& f) { f.Add("targetVelocity", &JointMotor::targetVelocity).Add("force", &JointMotor::force); }
};
struct JointSpring {
    float spring = 0;          // N*m/rad
    float damper = 0;          // N*m*s/rad
    float targetPosition = 0;  // degrees
    static void Reflect(Fields& f) {
        f.Add("spring", &JointSpring::spring).Add("damper", &JointSpring::damper).Add("targetPosition", &JointSpring::targetPosition);
    }
};

// Turns about `axis` only.
class HingeJoint : public Joint {
public:
    bool useLimits = false;
    JointLimits limits;
    bool useMotor = false;
    JointMotor motor;
    bool useSpring = false;
    JointSpring spring;
    // Angle about the axis, degrees, as of the latest step.
    float angle() const;

    static void Reflect(Fields& f) {
        Joint::Reflect(f);
        f.Add("useLimits", &HingeJoint::useLimits)
            .Add("limits", &HingeJoint::limits)
            .Add("useMotor", &HingeJoint::useMotor)
            .Add("motor", &HingeJoint::motor)
            .Add("useSpring", &HingeJoint::useSpring)
            .Add("spring", &HingeJoint::spring);
    }

protected:
    void Configure(btGeneric6DofSpring2Constraint& c) const override;
};

// Per axis locked, limited or free, with drives. The joint frame is `axis`
// (x), `secondaryAxis` (y) and their cross product (z).
class ConfigurableJoint : public Joint {
public:
    Vector3 secondaryAxis{0, 1, 0};
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    float linearLimit = 0;          // metres either way on every limited linear axis
    float lowAngularXLimit = 0;     // degrees
    float highAngularXLimit = 0;    // degrees
    float angularYLimit = 0;        // degrees either way (at most 89)
    float angularZLimit = 0;        // degrees either way
    JointDrive xDrive, yDrive, zDrive, angularXDrive, angularYZDrive;
    Vector3 targetPosition{0, 0, 0};        // where the linear drives pull, joint frame, metres
    Vector3 targetVelocity{0, 0, 0};        // m/s, joint frame
    Vector3 targetRotation{0, 0, 0};        // Euler degrees the angular drives pull to, joint frame
    Vector3 targetAngularVelocity{0, 0, 0}; // degrees per second, joint frame

    static void Reflect(Fields& f) {
        Joint::Reflect(f);
        f.Add("secondaryAxis", &ConfigurableJoint::secondaryAxis)
            .Add("xMotion", &ConfigurableJoint::xMotion)
            .Add("yMotion", &ConfigurableJoint::yMotion)
            .Add("zMotion", &ConfigurableJoint::zMotion)
            .Add("angularXMotion", &ConfigurableJoint::angularXMotion)
            .Add("angularYMotion", &ConfigurableJoint::angularYMotion)
            .Add("angularZMotion", &ConfigurableJoint::angularZMotion)
            .Add("linearLimit", &ConfigurableJoint::linearLimit)
            .Add("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit)
            .Add("highAngularXLimit", &ConfigurableJoint::highAngularXLimit)
            .Add("angularYLimit", &ConfigurableJoint::angularYLimit)
            .Add("angularZLimit", &ConfigurableJoint::angularZLimit)
            .Add("xDrive", &ConfigurableJoint::xDrive)
            .Add("yDrive", &ConfigurableJoint::yDrive)
            .Add("zDrive", &ConfigurableJoint::zDrive)
            .Add("angularXDrive", &ConfigurableJoint::angularXDrive)
            .Add("angularYZDrive", &ConfigurableJoint::angularYZDrive)
            .Add("targetPosition", &ConfigurableJoint::targetPosition)
            .Add("targetVelocity", &ConfigurableJoint::targetVelocity)
            .Add("targetRotation", &ConfigurableJoint::targetRotation)
            .Add("targetAngularVelocity", &ConfigurableJoint::targetAngularVelocity);
    }

protected:
    void Configure(btGeneric6DofSpring2Constraint& c) const override;
    Vector3 SecondaryAxis() const override { return secondaryAxis; }
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ConfigurableJointMotion, {{engine::ConfigurableJointMotion::Locked, "Locked"},
                                                    {engine::ConfigurableJointMotion::Limited, "Limited"},
                                                    {engine::ConfigurableJointMotion::Free, "Free"}});
