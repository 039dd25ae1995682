#pragma once
// RigidBody: puts its object under physics. The object's colliders and those
// of its children (down to the next RigidBody) form its shape.
//
// After each fixed step the body writes its pose to the object's transform.
// Moving the transform from game code teleports the body (velocities kept);
// a kinematic body instead follows its transform (or MovePosition /
// MoveRotation) smoothly, pushing dynamic bodies out of its way; bodies
// jointed to it keep up within the same step.
//
// Forces added during a step act on that step; see ForceMode for the units.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsTypes.h"

class btRigidBody;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Joint;

class RigidBody : public Behaviour {
public:
    // ---- designer data ----
    float mass = 1.f;            // kilograms
    float drag = 0.f;            // linear damping, 1/s: v *= 1 / (1 + drag * dt) each step
    float angularDrag = 0.05f;   // angular damping, 1/s
    bool useGravity = true;
    bool isKinematic = false;    // moved by its transform, not by forces
    uint32_t constraints = FreezeNone;  // RigidbodyConstraints bits
    Vector3 centerOfMass{0, 0, 0};      // local to the object
    float sleepThreshold = 0.005f;      // kinetic energy per unit mass below which the body may sleep

    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("mass", &RigidBody::mass)
            .Add("drag", &RigidBody::drag)
            .Add("angularDrag", &RigidBody::angularDrag)
            .Add("useGravity", &RigidBody::useGravity)
            .Add("isKinematic", &RigidBody::isKinematic)
            .Add("constraints", &RigidBody::constraints)
            .Add("centerOfMass", &RigidBody::centerOfMass)
            .Add("sleepThreshold", &RigidBody::sleepThreshold);
    }

    // ---- state ----
    Vector3 velocity() const;         // m/s, world
    Vector3 angularVelocity() const;  // rad/s, world
    void SetVelocity(const Vector3& v);
    void SetAngularVelocity(const Vector3& w);
    Vector3 position() const;         // the object's world position as physics sees it
    Quaternion rotation() const;
    Vector3 worldCenterOfMass() const;
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // Settings changed at run time: these apply at once (assigning the
    // fields directly takes effect after ApplySettings()).
    void SetMass(float m);
    void SetKinematic(bool k);
    void SetUseGravity(bool g);
    void SetConstraints(uint32_t c);
    void SetDrag(float d);
    void SetAngularDrag(float d);
    void SetCenterOfMass(const Vector3& c);
    void ApplySettings();

    // ---- forces (world axes unless "Relative") ----
    void AddForce(const Vector3& f, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& f, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& t, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& t, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& f, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);

    // ---- moving ----
    // Kinematic: reach this pose at the end of the next step. Dynamic: teleport.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    // ---- sleeping ----
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The colliders that make up this body's shape (after the latest rebuild).
    const std::vector<Collider*>& Colliders() const { return colliders_; }

private:
    friend class PhysicsWorld;
    friend class Joint;
    friend class Collider;
    friend class CarController;
    float BulletDamping(float d) const;
    void Activate() const;

    PhysicsWorld* world_ = nullptr;
    btRigidBody* body_ = nullptr;        // owned by the world's tables
    btCollisionShape* shape_ = nullptr;  // compound, a collider's own shape, or empty
    bool ownsShape_ = false;
    std::vector<Collider*> colliders_;
    std::vector<Joint*> joints_;         // joints using this body (as theirs or as connected)
    bool shapeDirty_ = true;
    bool inWorld_ = false;
    bool hasMoveTarget_ = false;
    Vector3 movePos_{0, 0, 0};
    Quaternion moveRot_{1, 0, 0, 0};
    Vector3 syncedPos_{0, 0, 0};          // pose as last written to / read from the transform
    Quaternion syncedRot_{1, 0, 0, 0};
    // Instant changes wait for the step, so a velocity read right after
    // AddForce still shows the old motion and a speed cap cannot eat them.
    Vector3 pendingImpulse_{0, 0, 0};        // N*s at the centre of mass
    Vector3 pendingTorqueImpulse_{0, 0, 0};  // N*m*s
    Vector3 pendingSpin_{0, 0, 0};           // rad/s, added as is
    bool hasPending_ = false;
    void ApplyPending();
    Vector3 preStepVelocity_{0, 0, 0};
    Vector3 preStepAngular_{0, 0, 0};
    uint64_t serial_ = 0;
};

}  // namespace engine
