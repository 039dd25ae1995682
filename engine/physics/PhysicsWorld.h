#pragma once
// PhysicsWorld: the per-world physics state over Bullet. Game code uses the
// components and Physics.h; this is the machinery they share.
//
// Each fixed step (Stage::PhysicsStep): rebuild what changed (shapes, joints,
// cars), bring bodies and static colliders up to date with their transforms,
// step Bullet once by Time::fixedDeltaTime (kinematic bodies go through it
// from their previous pose to their target, at the velocity that takes them
// there), write bodies back to their transforms, break overloaded joints.
// Then (Stage::PhysicsReports) compare the touching pairs with the previous
// step's and deliver enter, stay and exit reports in a stable order: by the
// two colliders' creation order.
//
// Bullet's callbacks only record; no game code runs inside the solver.
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/PhysicsTypes.h"

class btDiscreteDynamicsWorld;
class btCollisionObject;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btConstraintSolver;
struct btOverlapFilterCallback;

namespace engine {

class CarController;
class Joint;

class PhysicsWorld : public WorldService {
public:
    static constexpr int kDefaultSolverIterations = 6;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    // The current world's physics (made on first use).
    static PhysicsWorld& Get();
    // The current world's physics if it exists.
    static PhysicsWorld* Find();

    btDiscreteDynamicsWorld* Dynamics() const { return dynamics_.get(); }
    World& Owner() const { return world_; }

    // ---- membership (the components call these) ----
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddBody(RigidBody* b);
    void RemoveBody(RigidBody* b);
    void AddJoint(Joint* j);
    void RemoveJoint(Joint* j);
    void AddCar(CarController* c);
    void RemoveCar(CarController* c);
    void MarkBodyDirty(RigidBody* b) { if (b) dirtyBodies_.push_back(b); }
    void MarkColliderDirty(Collider* c) { dirtyColliders_.push_back(c); }
    uint64_t NextSerial() { return ++serial_; }
    // Remakes a body's shape and mass properties from its colliders and fields.
    void RebuildBody(RigidBody* b);

    // ---- layers ----
    void SetIgnoreLayers(int a, int b, bool ignore);
    bool IgnoresLayers(int a, int b) const;
    // Whether two Bullet objects may touch: layers, same body, static pairs,
    // ignored collider pairs.
    bool Pairable(const btCollisionObject* a, const btCollisionObject* b) const;

    // ---- collider pairs that do not touch (Physics::IgnoreCollision) ----
    void SetIgnoreColliders(Collider* a, Collider* b, bool ignore);
    static bool IgnoresColliders(const Collider* a, const Collider* b);
    // Forgets a destroyed collider's pairs.
    void DropIgnores(Collider* c);

    // ---- step ----
    void Step();
    void Reports();
    void SyncTransforms();

    // The collider behind a Bullet object and a compound child index.
    static Collider* ColliderOf(const btCollisionObject* o, int childIndex);
    // The collider when the object has exactly one, else null.
    static Collider* SingleColliderOf(const btCollisionObject* o);

    // ---- report delivery (also used by the injectors) ----
    enum class Phase { Enter, Stay, Exit };
    struct Contact {
        Vector3 point, normal;  // normal from b towards a
        float separation;
        float impulse;
    };
    void DeliverTrigger(Phase phase, Collider* a, Collider* b);
    void DeliverCollision(Phase phase, Collider* a, Collider* b, const std::vector<Contact>& contacts,
                          const Vector3* relativeVelocity = nullptr);

    int BodyCount() const { return static_cast<int>(bodies_.size()); }
    int ActiveBodyCount() const;

private:
    struct PairKey {
        uint64_t a, b;  // serials, a < b
        bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
    };
    struct PairState {
        Ref<Collider> a, b;
        bool trigger = false;
        bool entered = false;  // the enter report was delivered
        std::vector<Contact> contacts;
    };
    struct PendingExit {
        Ref<Collider> a, b;
        bool trigger;
    };
    void ResolveStructure();
    void AttachCollider(Collider* c);
    void DetachCollider(Collider* c);
    void WriteBack();
    void CheckJoints();
    using PairList = std::vector<std::pair<PairKey, PairState>>;  // sorted by key
    void CollectPairs(PairList& now);
    void DeliverSide(Phase phase, bool trigger, Collider* self, Collider* other, const Collision* collision);
    Collision MakeCollision(Collider* self, Collider* other, bool selfIsA, const std::vector<Contact>& contacts,
                            const Vector3* relativeVelocity) const;
    void EndPairsOf(Collider* c);

    World& world_;
    std::unique_ptr<btCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::vector<RigidBody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<Joint*> joints_;
    std::vector<CarController*> cars_;
    std::vector<Ref<RigidBody>> dirtyBodies_;
    std::vector<Ref<Collider>> dirtyColliders_;
    PairList pairs_;
    PairList spare_;  // the list before pairs_, reused by the next step's Reports
    struct ReportEvent {  // a report Reports is about to deliver
        Phase phase;
        PairKey key;
        Ref<Collider> a, b;
        bool trigger;
        std::vector<Contact> contacts;  // exits only need none
    };
    std::vector<ReportEvent> events_;  // Reports' list, kept between steps
    std::vector<Ref<Behaviour>> receiverStack_;  // DeliverSide's receivers, nested calls stacked
    std::vector<PendingExit> pendingExits_;
    std::array<uint32_t, 32> ignore_{};  // bit b of ignore_[a]: layers a and b do not touch
    int ignoredPairs_ = 0;               // ignored collider pairs; none is the common, free case
    uint64_t serial_ = 0;
    int stepSystem_ = 0, reportSystem_ = 0;
    bool delivering_ = false;
};

}  // namespace engine
