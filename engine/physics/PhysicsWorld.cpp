/*
 * Runs the Bullet simulation behind the engine's colliders, bodies, joints and cars, and carries
 * poses both ways between Transforms and Bullet. A step builds joints and cars that need it,
 * copies Transforms into Bullet, solves once for the fixed time step, writes the new poses back
 * and then breaks overloaded joints. A collider is either a part of its body's shape or a
 * collision object of its own, and structural changes wait on dirty lists until ResolveStructure
 * rebuilds what they touch. Broadphase and dispatcher both ask Pairable which objects may meet, so
 * the rules for layers, triggers and ignored pairs live in one place.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CarController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"

namespace engine {

namespace {

// Colliders' friction and bounciness are averaged per contact (Bullet would
// multiply them).
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                      const btCollisionObjectWrapper* w1, int, int index1) {
    // The child index picks the part that was touched, so a body made of ice and rubber colliders
    // gives each contact its own part's values. Friction 0.2 against 0.6 gives 0.4 here, where a
    // product would give 0.12.
    Collider* a = PhysicsWorld::ColliderOf(w0->getCollisionObject(), index0);
    Collider* b = PhysicsWorld::ColliderOf(w1->getCollisionObject(), index1);
    if (a && b) {
        cp.m_combinedFriction = 0.5f * (a->friction + b->friction);
        cp.m_combinedRestitution = 0.5f * (a->bounciness + b->bounciness);
    }
    return true;
}

// Parts of compound bodies: two child shapes (each a collider's own shape,
// its user pointer the collider) touch unless that pair is ignored.
bool ChildShapesMayTouch(const btCollisionShape* s0, const btCollisionShape* s1) {
    return !PhysicsWorld::IgnoresColliders(static_cast<const Collider*>(s0->getUserPointer()),
                                           static_cast<const Collider*>(s1->getUserPointer()));
}

// Ignored collider pairs in every world. Bullet asks about compound children
// only while there are some, so the common case pays nothing.
int gIgnoredPairs = 0;
void CountIgnoredPairs(int delta) {
    // The Bullet callbacks are global, so the count spans worlds: with one ignored pair in each of
    // two worlds it is 2, and when one world lets go it drops to 1 and the callbacks stay set for
    // the other.
    gIgnoredPairs += delta;
    btShapePairCallback cb = gIgnoredPairs > 0 ? &ChildShapesMayTouch : nullptr;
    gCompoundChildShapePairCallback = cb;
    gCompoundCompoundChildShapePairCallback = cb;
}

// Bullet would put a kinematic body on its target before the solve and give
// it the velocity that takes it there, so whatever is jointed or pressed to it
// is carried twice as far as it moves. The engine moves kinematic bodies
// itself (BeginKinematicMove, WriteBack).
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    // Left empty so that the velocities set by BeginKinematicMove reach the solver unchanged.
    void saveKinematicState(btScalar) override {}
};

// A kinematic body goes through the step from where the latest step left it
// (its interpolation pose) towards its target (its world pose since the
// sync): the solver sees it at the start, moving at the velocity that reaches
// the target in dt, just as it sees a dynamic body, so a body jointed to it
// or pushed by it keeps up within the same step. WriteBack puts it on the target.
void BeginKinematicMove(btRigidBody* body, float dt) {
    btTransform from = body->getInterpolationWorldTransform(), to = body->getWorldTransform();
    btVector3 lin, ang;
    // From x = 0 to x = 0.1 with dt = 0.02 gives 5 m/s.
    btTransformUtil::calculateVelocity(from, to, dt, lin, ang);
    body->setLinearVelocity(lin);
    body->setAngularVelocity(ang);
    // The two poses swap roles: the world pose becomes the start, and the target is parked in the
    // interpolation pose, where WriteBack picks it up after the solve.
    body->setWorldTransform(from);
    body->setInterpolationWorldTransform(to);
}

// Decides whether a pair the broadphase found goes on to contact tests. Pairs with both sides
// asleep are skipped, and Pairable is asked again because layers, owners or ignored pairs can
// change after a pair was found.
class Dispatcher : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* c, const PhysicsWorld* w) : btCollisionDispatcher(c), world_(w) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (!a->isActive() && !b->isActive()) return false;
        return world_->Pairable(a, b);
    }

private:
    const PhysicsWorld* world_;
};

// Keeps unwanted pairs out of the broadphase's pair cache. With this callback set, Bullet asks it
// instead of comparing collision groups and masks.
struct Filter : btOverlapFilterCallback {
    explicit Filter(const PhysicsWorld* w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return world->Pairable(static_cast<const btCollisionObject*>(p0->m_clientObject),
                               static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
    const PhysicsWorld* world;
};

// What Pairable needs to know about one collision object. The defaults describe a static collider
// on layer 0, and dynamic stays false for kinematic bodies too.
struct Side {
    RigidBody* owner = nullptr;
    int layer = 0;
    bool trigger = false;
    bool dynamic = false;
};

// Reads the user index first, because it tells which type the user pointer may be cast to. A
// trigger has its own collision object even when a body owns it, so its owner is looked up through
// the collider.
Side SideOf(const btCollisionObject* o) {
    Side s;
    if (o->getUserIndex() == bt::kTagBody) {
        auto* rb = static_cast<RigidBody*>(o->getUserPointer());
        s.owner = rb;
        s.layer = rb->gameObject()->layer();
        s.dynamic = !rb->isKinematic;
    } else if (o->getUserIndex() == bt::kTagCollider) {
        auto* c = static_cast<Collider*>(o->getUserPointer());
        s.owner = c->attachedRigidbody();
        s.layer = c->gameObject()->layer();
        s.trigger = c->isTrigger;
    }
    return s;
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {
    // The dynamics world keeps plain pointers to the configuration, dispatcher, broadphase and
    // solver and does not own them, so they have to outlive it.
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<Dispatcher>(config_.get(), this);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    dynamics_->setGravity(btVector3(0, -9.81f, 0));
    dynamics_->getSolverInfo().m_numIterations = kDefaultSolverIterations;
    dynamics_->setForceUpdateAllAabbs(false);  // static colliders update their bounds when moved
    filter_ = std::make_unique<Filter>(this);
    dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Global to the process. Bullet calls it for contacts where an object carries
    // CF_CUSTOM_MATERIAL_CALLBACK, which AttachCollider and RebuildBody set.
    gContactAddedCallback = &CombineMaterials;
    stepSystem_ = world.AddSystem(Stage::PhysicsStep, [this] { Step(); });
    reportSystem_ = world.AddSystem(Stage::PhysicsReports, [this] { Reports(); });
}

PhysicsWorld::~PhysicsWorld() {
    // The systems go first, since their callbacks hold this object.
    world_.RemoveSystem(stepSystem_);
    world_.RemoveSystem(reportSystem_);
    // Takes this world's share out of the global count, so the callbacks do not stay on for pairs
    // that are gone.
    if (ignoredPairs_) CountIgnoredPairs(-ignoredPairs_);  // colliders left behind by a world torn down mid-way
    // Components release their Bullet objects when they go; anything left
    // (a world torn down mid-way) is dropped from the dynamics world here.
    for (int i = dynamics_->getNumConstraints() - 1; i >= 0; --i) dynamics_->removeConstraint(dynamics_->getConstraint(i));
    // Walks from the back, because removal changes the array and a forward walk would skip
    // entries.
    auto& objs = dynamics_->getCollisionObjectArray();
    for (int i = objs.size() - 1; i >= 0; --i) dynamics_->removeCollisionObject(objs[i]);
}

// Needs a current world, whereas Find answers null when there is none.
PhysicsWorld& PhysicsWorld::Get() { return World::Current()->Service<PhysicsWorld>(); }
PhysicsWorld* PhysicsWorld::Find() { return World::Current() ? World::Current()->FindService<PhysicsWorld>() : nullptr; }

// ---- layers ----------------------------------------------------------------

void PhysicsWorld::SetIgnoreLayers(int a, int b, bool ignore) {
    // Layers outside 0 to 31 are silently left alone, as they have no bit in the masks.
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (ignore) {
        // Written in both directions so that the order of the arguments does not matter: ignoring
        // 3 and 5 sets bit 5 in ignore_[3] and bit 3 in ignore_[5].
        ignore_[a] |= 1u << b;
        ignore_[b] |= 1u << a;
    } else {
        ignore_[a] &= ~(1u << b);
        ignore_[b] &= ~(1u << a);
    }
    // Pairs already found between these layers are dropped now; new ones are
    // filtered as they appear.
    auto* cache = dynamics_->getPairCache();
    auto& objs = dynamics_->getCollisionObjectArray();
    for (int i = 0; i < objs.size(); ++i)
        if (objs[i]->getBroadphaseHandle()) cache->cleanProxyFromPairs(objs[i]->getBroadphaseHandle(), dispatcher_.get());
}

bool PhysicsWorld::IgnoresLayers(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (ignore_[a] >> b) & 1u;
}

// The one rule for whether two collision objects may meet. It gives the same answer with a and b
// swapped, because the layer masks and ignore lists are kept symmetric.
bool PhysicsWorld::Pairable(const btCollisionObject* a, const btCollisionObject* b) const {
    Side sa = SideOf(a), sb = SideOf(b);
    if (sa.owner && sa.owner == sb.owner) return false;  // parts of one body never touch
    // The & 31 keeps both the array index and the shift in range.
    if ((ignore_[sa.layer & 31] >> (sb.layer & 31)) & 1u) return false;
    if (sa.trigger || sb.trigger) {
        // The body may be kinematic: a trigger meets a kinematic body, though two solid objects
        // need a dynamic one between them.
        if (!sa.owner && !sb.owner) return false;  // a trigger needs a body on one side
    } else if (!sa.dynamic && !sb.dynamic) {
        // Static and kinematic objects do not push each other, so a kinematic platform passes
        // through a static wall without contacts.
        return false;
    }
    // Ignored collider pairs; parts of compounds are sorted out child by child.
    return !ignoredPairs_ || !IgnoresColliders(SingleColliderOf(a), SingleColliderOf(b));
}

// ---- collider pairs ------------------------------------------------------------

bool PhysicsWorld::IgnoresColliders(const Collider* a, const Collider* b) {
    // An ignored pair is entered in both lists, so one empty list already settles the answer.
    if (!a || !b || a->ignoring_.empty() || b->ignoring_.empty()) return false;
    // Searching the shorter list is enough for the same reason: with 2 and 200 entries, at most 2
    // are compared.
    bool shorter = a->ignoring_.size() <= b->ignoring_.size();
    const auto& list = shorter ? a->ignoring_ : b->ignoring_;
    const Collider* other = shorter ? b : a;
    return std::find(list.begin(), list.end(), other) != list.end();
}

void PhysicsWorld::SetIgnoreColliders(Collider* a, Collider* b, bool ignore) {
    if (!a || !b || a == b) return;
    for (Collider* c : {a, b})
        if (c->world_ != this) {
            Log::Error("Physics::IgnoreCollision: collider on \"" + c->name() +
                       "\" has not been enabled in this world yet; enable it first");
            return;
        }
    // Stopping when nothing changes keeps the lists free of duplicates and the counts exact, and
    // guarantees that drop finds its entry; erasing at end() would be undefined.
    if (IgnoresColliders(a, b) == ignore) return;
    auto drop = [](Collider* from, Collider* c) { from->ignoring_.erase(std::find(from->ignoring_.begin(), from->ignoring_.end(), c)); };
    if (ignore) {
        a->ignoring_.push_back(b);
        b->ignoring_.push_back(a);
        // Two counts move together: this world's own, which lets Pairable skip the lookup at zero,
        // and the global one behind the callbacks.
        ++ignoredPairs_;
        CountIgnoredPairs(1);
    } else {
        drop(a, b);
        drop(b, a);
        --ignoredPairs_;
        CountIgnoredPairs(-1);
    }
    // The Bullet objects the two belong to: contacts found before the change
    // go now (ignoring); a pair the broadphase turned away is looked at again.
    auto objectOf = [](Collider* c) -> btCollisionObject* {
        // A trigger or static collider has its own object; a part of a body is represented by the
        // body's.
        if (c->object_) return c->object_;
        RigidBody* rb = c->body_.Get();
        return rb ? rb->body_ : nullptr;
    };
    btCollisionObject* o0 = objectOf(a);
    btCollisionObject* o1 = objectOf(b);
    // Nothing is cached to correct when an object is absent from the broadphase or both colliders
    // sit in the same body. The lists above already hold the new state for later.
    if (!o0 || !o1 || o0 == o1 || !o0->getBroadphaseHandle() || !o1->getBroadphaseHandle()) return;
    btBroadphaseProxy* p0 = o0->getBroadphaseHandle();
    btBroadphaseProxy* p1 = o1->getBroadphaseHandle();
    auto* cache = dynamics_->getPairCache();
    btBroadphasePair* pair = cache->findPair(p0, p1);
    // Frees the pair's collision algorithm and with it the cached contacts.
    if (ignore && pair) cache->cleanOverlappingPair(*pair, dispatcher_.get());
    // addOverlappingPair asks the Filter again, so a pair refused for another reason, such as its
    // layers, stays out. The lists must be updated before this point for the same check to let the
    // pair in.
    if (!ignore && !pair && TestAabbAgainstAabb2(p0->m_aabbMin, p0->m_aabbMax, p1->m_aabbMin, p1->m_aabbMax))
        cache->addOverlappingPair(p0, p1);
    o0->activate(true);  // a body resting on the other falls through it, or is held again
    o1->activate(true);
}

// Takes the collider out of its partners' lists, which hold plain pointers and would otherwise
// dangle once it is destroyed. Each entry stands for one pair, so both counts drop by one per
// partner.
void PhysicsWorld::DropIgnores(Collider* c) {
    for (Collider* o : c->ignoring_) {
        o->ignoring_.erase(std::find(o->ignoring_.begin(), o->ignoring_.end(), c));
        --ignoredPairs_;
        CountIgnoredPairs(-1);
    }
    c->ignoring_.clear();
}

int PhysicsWorld::ActiveBodyCount() const {
    int n = 0;
    for (RigidBody* b : bodies_)
        if (b->body_ && b->body_->isActive() && !b->isKinematic) ++n;
    return n;
}

// ---- membership --------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider* c) {
    c->world_ = this;
    // Given once and kept through removal and re-adding, so the collider returns to the same place
    // in its body's part order.
    if (!c->serial_) c->serial_ = NextSerial();
    c->registered_ = true;
    colliders_.push_back(c);
    AttachCollider(c);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    if (!c->registered_) return;
    // Cleared first, so an entry still waiting on the dirty list is passed over by
    // ResolveStructure.
    c->registered_ = false;
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
    DetachCollider(c);
    EndPairsOf(c);
}

// Finds the owning body, makes the shape, then joins the body's shape or creates a separate
// collision object. The old object_ is overwritten, so an attached collider must go through
// DetachCollider first.
void PhysicsWorld::AttachCollider(Collider* c) {
    Transform* t = c->transform();
    // The parent, layer, scale and key noted here are what SyncTransforms compares to decide that
    // the collider must be attached anew.
    c->cachedParent_ = t->parent();
    c->layer_ = c->gameObject()->layer();
    // The nearest live body on this object or above it.
    RigidBody* owner = nullptr;
    // Starts at the collider's own object and climbs, so with bodies on both the root and an arm,
    // a collider on the hand belongs to the arm. Bodies not in the world are passed over, which
    // lets colliders fall back when RemoveBody runs.
    for (Transform* x = t; x && !owner; x = x->parent())
        for (RigidBody* rb : x->gameObject()->GetComponents<RigidBody>())
            if (rb->inWorld_) {
                owner = rb;
                break;
            }
    c->owner_ = owner;
    c->shapeScale_ = t->lossyScale();
    c->builtKey_ = c->Key();
    c->builtFriction_ = c->friction;
    c->builtBounciness_ = c->bounciness;
    delete c->shape_;
    c->shape_ = Collider::Flattened(c->shapeScale_) ? new btEmptyShape() : c->MakeShape(c->shapeScale_);
    c->shape_->setUserPointer(c);  // names the collider of a compound's child
    if (owner && !c->isTrigger) {
        c->body_ = owner;
        owner->colliders_.push_back(c);
        RebuildBody(owner);
        return;
    }
    c->body_ = nullptr;
    auto* o = new btCollisionObject();
    o->setCollisionShape(c->shape_);
    o->setUserPointer(c);
    o->setUserIndex(bt::kTagCollider);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A solid collider with an owner has returned above, so this is a trigger riding on a body. It
    // must not sleep, or it would miss sleeping objects as the body carries it along.
    if (owner) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        o->setActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        // Static colliders count as asleep, so the Dispatcher tests them only against something
        // awake.
        o->setActivationState(ISLAND_SLEEPING);
    }
    o->setCollisionFlags(flags);
    o->setFriction(c->friction);
    o->setRestitution(c->bounciness);
    c->syncedPos_ = t->position();
    c->syncedRot_ = t->rotation();
    o->setWorldTransform(bt::T(t->TransformPoint(c->center), c->syncedRot_));
    c->object_ = o;
    // Group 1 and mask -1 let everything through; the Filter does the sorting of pairs.
    dynamics_->addCollisionObject(o, 1, -1);
}

void PhysicsWorld::DetachCollider(Collider* c) {
    // Out of the world before it is deleted, since the world and its pairs refer to it.
    if (c->object_) {
        dynamics_->removeCollisionObject(c->object_);
        delete c->object_;
        c->object_ = nullptr;
    }
    if (RigidBody* rb = c->body_.Get()) {
        rb->colliders_.erase(std::remove(rb->colliders_.begin(), rb->colliders_.end(), c), rb->colliders_.end());
        RebuildBody(rb);  // before the shape goes: the compound must not keep it
    }
    c->body_ = nullptr;
    c->owner_ = nullptr;
    c->childIndex_ = -1;
    delete c->shape_;
    c->shape_ = nullptr;
}

void PhysicsWorld::AddBody(RigidBody* b) {
    b->world_ = this;
    if (!b->serial_) b->serial_ = NextSerial();
    bodies_.push_back(b);
    b->inWorld_ = true;
    Transform* t = b->transform();
    b->syncedPos_ = t->position();
    b->syncedRot_ = t->rotation();
    // Only a starting value: RebuildBody sets the shape, mass and inertia right after.
    btRigidBody::btRigidBodyConstructionInfo info(b->mass, nullptr, nullptr);
    b->body_ = new btRigidBody(info);
    b->body_->setUserPointer(b);
    b->body_->setUserIndex(bt::kTagBody);
    // No gyroscopic torque: game bodies spin as their angular velocity says,
    // and the implicit gyroscopic term costs a solve per body per step.
    b->body_->setFlags(0);
    // inWorld_ is already set, so this also puts the body into the dynamics world.
    RebuildBody(b);
    // Colliders below that were static until now become part of this body.
    for (Collider* c : b->GetComponentsInChildren<Collider>())
        if (c->registered_ && c->owner_.Get() != b) MarkColliderDirty(c);
    // Done now rather than at the next step, so the colliders are part of the body when AddBody
    // returns.
    ResolveStructure();
}

void PhysicsWorld::RemoveBody(RigidBody* b) {
    if (!b->inWorld_) return;
    // Must come before the colliders are attached again, or AttachCollider would find this body as
    // their owner once more.
    b->inWorld_ = false;
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end());
    // Joints and cars let go before the Bullet body they refer to is deleted. The list is copied
    // so that the loop does not depend on it staying unchanged.
    auto joints = b->joints_;
    for (Joint* j : joints) j->Release();
    for (CarController* car : cars_)
        if (car->builtBody_.Get() == b) car->Release();
    // Its colliders fall back to the next body up, or become static.
    for (Collider* c : colliders_)
        if (c->owner_.Get() == b) MarkColliderDirty(c);
    auto parts = b->colliders_;
    for (Collider* c : parts) {
        // Unlinked by hand, so the later DetachCollider does not try to rebuild a body that is
        // gone. The shapes stay with their colliders.
        c->body_ = nullptr;
        c->childIndex_ = -1;
    }
    b->colliders_.clear();
    if (b->body_) {
        dynamics_->removeRigidBody(b->body_);
        delete b->body_;
        b->body_ = nullptr;
    }
    // A body using its single collider's shape does not own it, and deleting it here would leave
    // the collider with a dangling pointer.
    if (b->ownsShape_) delete b->shape_;
    b->shape_ = nullptr;
    b->ownsShape_ = false;
    // While delivering_ is set the colliders stay on the dirty list, and the next Step or sync
    // attaches them.
    if (!delivering_) ResolveStructure();
}

// Remakes the body's shape and reapplies its settings, with the body out of the world meanwhile
// because Bullet caches bounds and pairs for it. Velocities are not touched, so a moving body
// keeps moving.
void PhysicsWorld::RebuildBody(RigidBody* b) {
    if (!b->body_) return;
    btRigidBody* body = b->body_;
    if (b->inWorld_ && body->getBroadphaseHandle()) dynamics_->removeRigidBody(body);
    btCollisionShape* old = b->ownsShape_ ? b->shape_ : nullptr;
    // A fixed order by serial makes the child indices independent of the order in which colliders
    // were attached.
    std::sort(b->colliders_.begin(), b->colliders_.end(), [](Collider* x, Collider* y) { return x->serial_ < y->serial_; });

    Transform* t = b->transform();
    Vector3 pos = t->position();
    Quaternion rot = t->rotation();
    // Bullet puts a body's origin at its centre of mass. With the Transform at y = 1, no rotation
    // and a centre of mass at y = -0.5, the Bullet body sits at y = 0.5, and WriteBack subtracts
    // the offset to return to 1.
    Vector3 com = pos + rot * b->centerOfMass;
    Collider* only = b->colliders_.size() == 1 ? b->colliders_[0] : nullptr;
    // A lone collider on the body's own object with no offsets needs no compound, which spares
    // Bullet the child lookup.
    if (only && only->gameObject() == b->gameObject() && only->center == Vector3(0) && b->centerOfMass == Vector3(0)) {
        b->shape_ = only->shape_;
        b->ownsShape_ = false;
        only->childIndex_ = -1;
    } else if (b->colliders_.empty()) {
        b->shape_ = new btEmptyShape();
        b->ownsShape_ = true;
    } else {
        auto* compound = new btCompoundShape(true, static_cast<int>(b->colliders_.size()));
        // Child poses are relative to the centre of mass: without rotation, a collider at x = 3 on
        // a body centred at x = 1 becomes a child at x = 2.
        btTransform inv = bt::T(com, rot).inverse();
        for (size_t i = 0; i < b->colliders_.size(); ++i) {
            Collider* c = b->colliders_[i];
            Transform* ct = c->transform();
            btTransform world = bt::T(ct->TransformPoint(c->center), ct->rotation());
            compound->addChildShape(inv * world, c->shape_);
            c->childIndex_ = static_cast<int>(i);
        }
        b->shape_ = compound;
        b->ownsShape_ = true;
    }
    body->setCollisionShape(b->shape_);
    // Deleted only now that the body points at the new shape.
    delete old;

    // Bullet takes mass 0 as immovable, so a dynamic body is held to at least 1e-6.
    float mass = b->isKinematic ? 0.f : std::max(b->mass, 1e-6f);
    btVector3 inertia(0, 0, 0);
    if (!b->isKinematic) {
        // An empty shape has no volume to derive inertia from, and zero inertia would keep the
        // body from turning. A mass of 5 gets 0.5 on each axis.
        if (b->colliders_.empty() || b->shape_->getShapeType() == EMPTY_SHAPE_PROXYTYPE)
            inertia = btVector3(1, 1, 1) * (0.1f * mass);
        else b->shape_->calculateLocalInertia(mass, inertia);
    }
    body->setMassProps(mass, inertia);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (b->isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    if (b->isKinematic) body->setActivationState(DISABLE_DEACTIVATION);
    else if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
    btTransform tr = bt::T(com, rot);
    body->setWorldTransform(tr);
    body->setInterpolationWorldTransform(tr);
    body->setDamping(b->BulletDamping(b->drag), b->BulletDamping(b->angularDrag));
    // Turns an energy per unit of mass into a speed, from e = v * v / 2: a threshold of 0.005
    // becomes 0.1. Negative thresholds count as 0.
    float sleep = std::sqrt(2.f * std::max(b->sleepThreshold, 0.f));
    body->setSleepingThresholds(sleep, sleep);
    uint32_t k = b->constraints;
    // A factor of 0 cancels motion on a frozen world axis, and 1 leaves it free.
    body->setLinearFactor(btVector3(k & FreezePositionX ? 0.f : 1.f, k & FreezePositionY ? 0.f : 1.f, k & FreezePositionZ ? 0.f : 1.f));
    body->setAngularFactor(btVector3(k & FreezeRotationX ? 0.f : 1.f, k & FreezeRotationY ? 0.f : 1.f, k & FreezeRotationZ ? 0.f : 1.f));
    body->updateInertiaTensor();
    if (b->inWorld_) {
        dynamics_->addRigidBody(body, 1, -1);
        // Comes after addRigidBody, which hands world gravity to dynamic bodies itself, so that
        // useGravity has the last word.
        if (b->useGravity) {
            body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(dynamics_->getGravity());
        } else {
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(btVector3(0, 0, 0));
        }
    }
    // Marks the current pose as known, so SyncTransforms does not take it for a teleport.
    b->syncedPos_ = pos;
    b->syncedRot_ = rot;
    b->shapeDirty_ = false;
}

void PhysicsWorld::AddJoint(Joint* j) {
    j->world_ = this;
    joints_.push_back(j);
    // The constraint is built by the next Step, not here.
    j->dirty_ = true;
}

void PhysicsWorld::RemoveJoint(Joint* j) {
    j->Release();
    joints_.erase(std::remove(joints_.begin(), joints_.end(), j), joints_.end());
}

void PhysicsWorld::AddCar(CarController* c) {
    c->world_ = this;
    cars_.push_back(c);
}

void PhysicsWorld::RemoveCar(CarController* c) {
    c->Release();
    cars_.erase(std::remove(cars_.begin(), cars_.end(), c), cars_.end());
}

// ---- step ----------------------------------------------------------------------

void PhysicsWorld::ResolveStructure() {
    if (!dirtyColliders_.empty()) {
        // The list is moved out first, so anything marked during the loop goes on a fresh list for
        // a later call. Colliders come before bodies, so a body is rebuilt with its final parts.
        auto dirty = std::move(dirtyColliders_);
        dirtyColliders_.clear();
        for (auto& r : dirty)
            if (Collider* c = r.Get(); c && c->registered_) {
                DetachCollider(c);
                AttachCollider(c);
            }
    }
    if (!dirtyBodies_.empty()) {
        auto dirty = std::move(dirtyBodies_);
        dirtyBodies_.clear();
        for (auto& r : dirty)
            if (RigidBody* b = r.Get(); b && b->inWorld_) RebuildBody(b);
    }
}

// Brings Bullet in line with the Transforms. Structure is resolved twice: once for changes already
// queued, and once for those the first loop discovers, so that the pose loops work on finished
// objects.
void PhysicsWorld::SyncTransforms() {
    ResolveStructure();
    // Colliders whose parent changed may belong to another body now; a
    // changed world scale (the object's or a parent's) remakes the shape.
    for (Collider* c : colliders_) {
        Transform* t = c->transform();
        if (t->parent() != c->cachedParent_ || c->gameObject()->layer() != c->layer_ || c->Key() != c->builtKey_ ||
            t->lossyScale() != c->shapeScale_)
            MarkColliderDirty(c);
        if (c->friction != c->builtFriction_ || c->bounciness != c->builtBounciness_) {
            // Contacts made from now on combine the new values.
            c->builtFriction_ = c->friction;
            c->builtBounciness_ = c->bounciness;
            // Parts of a body need nothing here, because CombineMaterials reads the colliders' own
            // values.
            if (c->object_) c->object_->setFriction(c->friction), c->object_->setRestitution(c->bounciness);
        }
    }
    ResolveStructure();
    for (Collider* c : colliders_) {
        // Parts of a body have no object and move with the body.
        if (!c->object_) continue;
        Transform* t = c->transform();
        Vector3 p = t->position();
        Quaternion q = t->rotation();
        if (p == c->syncedPos_ && q == c->syncedRot_) continue;
        c->syncedPos_ = p;
        c->syncedRot_ = q;
        c->object_->setWorldTransform(bt::T(t->TransformPoint(c->center), q));
        // An unowned collider is asleep and Bullet refreshes bounds only for awake objects, so its
        // bounds are updated by hand. A trigger on a body stays awake and is refreshed in the
        // step.
        if (!c->owner_) dynamics_->updateSingleAabb(c->object_);
    }
    for (RigidBody* b : bodies_) {
        btRigidBody* body = b->body_;
        Transform* t = b->transform();
        // The second user index remembers the layer of the last sync. Bullet starts it at -1, so a
        // new body is brought up to date here the first time.
        if (b->gameObject()->layer() != body->getUserIndex2()) {
            body->setUserIndex2(b->gameObject()->layer());
            if (body->getBroadphaseHandle())
                dynamics_->getPairCache()->cleanProxyFromPairs(body->getBroadphaseHandle(), dispatcher_.get());
        }
        if (b->isKinematic) {
            // On its target at once, for queries; the step moves it there
            // from where the latest step left it (BeginKinematicMove).
            Vector3 p = b->hasMoveTarget_ ? b->movePos_ : t->position();
            Quaternion q = b->hasMoveTarget_ ? b->moveRot_ : t->rotation();
            body->setWorldTransform(bt::T(p + q * b->centerOfMass, q));
            continue;
        }
        Vector3 p = t->position();
        Quaternion q = t->rotation();
        // syncedPos_ and syncedRot_ hold what WriteBack last stored, so any difference came from
        // outside the simulation. The velocity survives the teleport.
        if (p != b->syncedPos_ || q != b->syncedRot_) {  // moved by game code: teleport
            btTransform tr = bt::T(p + q * b->centerOfMass, q);
            body->setWorldTransform(tr);
            body->setInterpolationWorldTransform(tr);
            body->activate(true);
            b->syncedPos_ = p;
            b->syncedRot_ = q;
        }
    }
}

void PhysicsWorld::Step() {
    ResolveStructure();
    // A joint is built when marked dirty, when its connected body was swapped, when the body it
    // waited for has arrived, or when it has no constraint and did not break. A broken joint is
    // not revived by the last case.
    for (Joint* j : joints_)
        if (j->dirty_ || j->builtConnected_ != j->connectedBody ||
            (j->waiting_ ? j->ConnectedInWorld() : !j->constraint_ && !j->broken_))
            j->Build();
    for (CarController* c : cars_)
        if (!c->vehicle_) c->Build();
    // Has to precede BeginKinematicMove, which reads the kinematic targets that the sync puts into
    // the world poses.
    SyncTransforms();
    for (CarController* c : cars_) c->PreStep();
    for (RigidBody* b : bodies_) {
        if (b->isKinematic) BeginKinematicMove(b->body_, Time::fixedDeltaTime);
        b->ApplyPending();
        // Taken after ApplyPending and before the solve, so it is the velocity the body brings
        // into this step's contacts.
        b->preStepVelocity_ = bt::V(b->body_->getLinearVelocity());
        b->preStepAngular_ = bt::V(b->body_->getAngularVelocity());
    }
    // With 0 substeps Bullet advances by exactly the time given, in one step and without
    // interpolation.
    dynamics_->stepSimulation(Time::fixedDeltaTime, 0, Time::fixedDeltaTime);
    WriteBack();
    CheckJoints();
    for (CarController* c : cars_) c->PostStep();
}

void PhysicsWorld::WriteBack() {
    for (RigidBody* b : bodies_) {
        btRigidBody* body = b->body_;
        Transform* t = b->transform();
        if (b->isKinematic) {
            // The interpolation pose is the target left by BeginKinematicMove. Setting it exactly
            // keeps solver rounding from building up over many steps.
            if (const btTransform& to = body->getInterpolationWorldTransform(); !(to == body->getWorldTransform())) {
                body->setWorldTransform(to);
                dynamics_->updateSingleAabb(body);  // queries find it where it went
            }
            // A move target lasts one step. Without one the target came from the Transform itself,
            // so there is nothing to write.
            if (b->hasMoveTarget_) {
                t->SetPositionAndRotation(b->movePos_, b->moveRot_);
                b->hasMoveTarget_ = false;
            }
            continue;
        }
        // A sleeping body has not moved, so its Transform is left untouched.
        if (!body->isActive()) continue;
        const btTransform& tr = body->getWorldTransform();
        Quaternion q = bt::Q(tr.getRotation());
        Vector3 p = bt::V(tr.getOrigin()) - q * b->centerOfMass;
        t->SetPositionAndRotation(p, q);
        // Read back instead of storing p and q: passing through a parent's transform can round
        // them, and the exact comparison in SyncTransforms would then see a teleport every step.
        b->syncedPos_ = t->position();
        b->syncedRot_ = t->rotation();
    }
}

void PhysicsWorld::CheckJoints() {
    // Collected first, because breaking a joint runs game code that may add or remove joints while
    // joints_ is being walked.
    std::vector<Joint*> breaking;
    for (Joint* j : joints_) {
        if (!j->constraint_ || !j->feedback_) continue;
        float f = math::Magnitude(j->currentForce());
        float tq = math::Magnitude(j->currentTorque());
        // Either limit is enough, and a load exactly at the limit still holds.
        if (f > j->breakForce || tq > j->breakTorque) breaking.push_back(j);
    }
    for (Joint* j : breaking) {
        Ref<Joint> ref(j);
        // Read while the constraint still exists, so listeners get the force that broke it.
        float force = math::Magnitude(j->currentForce());
        j->Release();
        // Keeps Step from building the joint again while it awaits destruction.
        j->broken_ = true;
        world_.Invoke(j, "OnJointBreak", [&] { j->broken.Raise(force); });
        // A handler may have destroyed the joint, in which case j must not be used any more.
        if (!ref) continue;
        for (Component* comp : j->gameObject()->components())
            if (auto* l = dynamic_cast<JointBreakListener*>(comp)) {
                auto* b = dynamic_cast<Behaviour*>(comp);
                // Disabled or inactive behaviours are not told; a listener that is not a Behaviour
                // has no such state and is called regardless.
                if (b && !b->isActiveAndEnabled()) continue;
                world_.Invoke(comp, "OnJointBreak", [&] { l->OnJointBreak(force); });
            }
        if (ref) Destroy(ref.Get());
    }
}

}  // namespace engine
