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
    btTransformUtil::calculateVelocity(from, to, dt, lin, ang);
    body->setLinearVelocity(lin);
    body->setAngularVelocity(ang);
    body->setWorldTransform(from);
    body->setInterpolationWorldTransform(to);
}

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

struct Filter : btOverlapFilterCallback {
    explicit Filter(const PhysicsWorld* w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return world->Pairable(static_cast<const btCollisionObject*>(p0->m_clientObject),
                               static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
    const PhysicsWorld* world;
};

struct Side {
    RigidBody* owner = nullptr;
    int layer = 0;
    bool trigger = false;
    bool dynamic = false;
};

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

// Whether anything on the collider's object (or its body's object) could
// hear a report: a component whose type overrides a trigger or collision hook.
bool HasListener(const GameObject* go) { return go->hooks() & (kHookTrigger | kHookCollision); }
bool AnyListener(const Collider* c) {
    if (HasListener(c->gameObject())) return true;
    RigidBody* rb = c->attachedRigidbody();
    return rb && rb->gameObject() != c->gameObject() && HasListener(rb->gameObject());
}

bool DestroyRequested(const Behaviour* b) {
    if (b->IsDestroyRequested()) return true;
    for (Transform* t = b->transform(); t; t = t->parent())
        if (t->gameObject()->IsDestroyRequested()) return true;
    return false;
}

}  // namespace

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {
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
    gContactAddedCallback = &CombineMaterials;
    stepSystem_ = world.AddSystem(Stage::PhysicsStep, [this] { Step(); });
    reportSystem_ = world.AddSystem(Stage::PhysicsReports, [this] { Reports(); });
}

PhysicsWorld::~PhysicsWorld() {
    world_.RemoveSystem(stepSystem_);
    world_.RemoveSystem(reportSystem_);
    if (ignoredPairs_) CountIgnoredPairs(-ignoredPairs_);  // colliders left behind by a world torn down mid-way
    // Components release their Bullet objects when they go; anything left
    // (a world torn down mid-way) is dropped from the dynamics world here.
    for (int i = dynamics_->getNumConstraints() - 1; i >= 0; --i) dynamics_->removeConstraint(dynamics_->getConstraint(i));
    auto& objs = dynamics_->getCollisionObjectArray();
    for (int i = objs.size() - 1; i >= 0; --i) dynamics_->removeCollisionObject(objs[i]);
}

PhysicsWorld& PhysicsWorld::Get() { return World::Current()->Service<PhysicsWorld>(); }
PhysicsWorld* PhysicsWorld::Find() { return World::Current() ? World::Current()->FindService<PhysicsWorld>() : nullptr; }

// ---- layers ----------------------------------------------------------------

void PhysicsWorld::SetIgnoreLayers(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (ignore) {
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

bool PhysicsWorld::Pairable(const btCollisionObject* a, const btCollisionObject* b) const {
    Side sa = SideOf(a), sb = SideOf(b);
    if (sa.owner && sa.owner == sb.owner) return false;  // parts of one body never touch
    if ((ignore_[sa.layer & 31] >> (sb.layer & 31)) & 1u) return false;
    if (sa.trigger || sb.trigger) {
        if (!sa.owner && !sb.owner) return false;  // a trigger needs a body on one side
    } else if (!sa.dynamic && !sb.dynamic) {
        return false;
    }
    // Ignored collider pairs; parts of compounds are sorted out child by child.
    return !ignoredPairs_ || !IgnoresColliders(SingleColliderOf(a), SingleColliderOf(b));
}

// ---- collider pairs ------------------------------------------------------------

bool PhysicsWorld::IgnoresColliders(const Collider* a, const Collider* b) {
    if (!a || !b || a->ignoring_.empty() || b->ignoring_.empty()) return false;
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
    if (IgnoresColliders(a, b) == ignore) return;
    auto drop = [](Collider* from, Collider* c) { from->ignoring_.erase(std::find(from->ignoring_.begin(), from->ignoring_.end(), c)); };
    if (ignore) {
        a->ignoring_.push_back(b);
        b->ignoring_.push_back(a);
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
        if (c->object_) return c->object_;
        RigidBody* rb = c->body_.Get();
        return rb ? rb->body_ : nullptr;
    };
    btCollisionObject* o0 = objectOf(a);
    btCollisionObject* o1 = objectOf(b);
    if (!o0 || !o1 || o0 == o1 || !o0->getBroadphaseHandle() || !o1->getBroadphaseHandle()) return;
    btBroadphaseProxy* p0 = o0->getBroadphaseHandle();
    btBroadphaseProxy* p1 = o1->getBroadphaseHandle();
    auto* cache = dynamics_->getPairCache();
    btBroadphasePair* pair = cache->findPair(p0, p1);
    if (ignore && pair) cache->cleanOverlappingPair(*pair, dispatcher_.get());
    if (!ignore && !pair && TestAabbAgainstAabb2(p0->m_aabbMin, p0->m_aabbMax, p1->m_aabbMin, p1->m_aabbMax))
        cache->addOverlappingPair(p0, p1);
    o0->activate(true);  // a body resting on the other falls through it, or is held again
    o1->activate(true);
}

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
    if (!c->serial_) c->serial_ = NextSerial();
    c->registered_ = true;
    colliders_.push_back(c);
    AttachCollider(c);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    if (!c->registered_) return;
    c->registered_ = false;
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
    DetachCollider(c);
    EndPairsOf(c);
}

void PhysicsWorld::AttachCollider(Collider* c) {
    Transform* t = c->transform();
    c->cachedParent_ = t->parent();
    c->layer_ = c->gameObject()->layer();
    // The nearest live body on this object or above it.
    RigidBody* owner = nullptr;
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
    if (owner) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        o->setActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        o->setActivationState(ISLAND_SLEEPING);
    }
    o->setCollisionFlags(flags);
    o->setFriction(c->friction);
    o->setRestitution(c->bounciness);
    c->syncedPos_ = t->position();
    c->syncedRot_ = t->rotation();
    o->setWorldTransform(bt::T(t->TransformPoint(c->center), c->syncedRot_));
    c->object_ = o;
    dynamics_->addCollisionObject(o, 1, -1);
}

void PhysicsWorld::DetachCollider(Collider* c) {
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
    btRigidBody::btRigidBodyConstructionInfo info(b->mass, nullptr, nullptr);
    b->body_ = new btRigidBody(info);
    b->body_->setUserPointer(b);
    b->body_->setUserIndex(bt::kTagBody);
    // No gyroscopic torque: game bodies spin as their angular velocity says,
    // and the implicit gyroscopic term costs a solve per body per step.
    b->body_->setFlags(0);
    RebuildBody(b);
    // Colliders below that were static until now become part of this body.
    for (Collider* c : b->GetComponentsInChildren<Collider>())
        if (c->registered_ && c->owner_.Get() != b) MarkColliderDirty(c);
    ResolveStructure();
}

void PhysicsWorld::RemoveBody(RigidBody* b) {
    if (!b->inWorld_) return;
    b->inWorld_ = false;
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end());
    auto joints = b->joints_;
    for (Joint* j : joints) j->Release();
    for (CarController* car : cars_)
        if (car->builtBody_.Get() == b) car->Release();
    // Its colliders fall back to the next body up, or become static.
    for (Collider* c : colliders_)
        if (c->owner_.Get() == b) MarkColliderDirty(c);
    auto parts = b->colliders_;
    for (Collider* c : parts) {
        c->body_ = nullptr;
        c->childIndex_ = -1;
    }
    b->colliders_.clear();
    if (b->body_) {
        dynamics_->removeRigidBody(b->body_);
        delete b->body_;
        b->body_ = nullptr;
    }
    if (b->ownsShape_) delete b->shape_;
    b->shape_ = nullptr;
    b->ownsShape_ = false;
    if (!delivering_) ResolveStructure();
}

void PhysicsWorld::RebuildBody(RigidBody* b) {
    if (!b->body_) return;
    btRigidBody* body = b->body_;
    if (b->inWorld_ && body->getBroadphaseHandle()) dynamics_->removeRigidBody(body);
    btCollisionShape* old = b->ownsShape_ ? b->shape_ : nullptr;
    std::sort(b->colliders_.begin(), b->colliders_.end(), [](Collider* x, Collider* y) { return x->serial_ < y->serial_; });

    Transform* t = b->transform();
    Vector3 pos = t->position();
    Quaternion rot = t->rotation();
    Vector3 com = pos + rot * b->centerOfMass;
    Collider* only = b->colliders_.size() == 1 ? b->colliders_[0] : nullptr;
    if (only && only->gameObject() == b->gameObject() && only->center == Vector3(0) && b->centerOfMass == Vector3(0)) {
        b->shape_ = only->shape_;
        b->ownsShape_ = false;
        only->childIndex_ = -1;
    } else if (b->colliders_.empty()) {
        b->shape_ = new btEmptyShape();
        b->ownsShape_ = true;
    } else {
        auto* compound = new btCompoundShape(true, static_cast<int>(b->colliders_.size()));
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
    delete old;

    float mass = b->isKinematic ? 0.f : std::max(b->mass, 1e-6f);
    btVector3 inertia(0, 0, 0);
    if (!b->isKinematic) {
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
    float sleep = std::sqrt(2.f * std::max(b->sleepThreshold, 0.f));
    body->setSleepingThresholds(sleep, sleep);
    uint32_t k = b->constraints;
    body->setLinearFactor(btVector3(k & FreezePositionX ? 0.f : 1.f, k & FreezePositionY ? 0.f : 1.f, k & FreezePositionZ ? 0.f : 1.f));
    body->setAngularFactor(btVector3(k & FreezeRotationX ? 0.f : 1.f, k & FreezeRotationY ? 0.f : 1.f, k & FreezeRotationZ ? 0.f : 1.f));
    body->updateInertiaTensor();
    if (b->inWorld_) {
        dynamics_->addRigidBody(body, 1, -1);
        if (b->useGravity) {
            body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(dynamics_->getGravity());
        } else {
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(btVector3(0, 0, 0));
        }
    }
    b->syncedPos_ = pos;
    b->syncedRot_ = rot;
    b->shapeDirty_ = false;
}

void PhysicsWorld::AddJoint(Joint* j) {
    j->world_ = this;
    joints_.push_back(j);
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
            if (c->object_) c->object_->setFriction(c->friction), c->object_->setRestitution(c->bounciness);
        }
    }
    ResolveStructure();
    for (Collider* c : colliders_) {
        if (!c->object_) continue;
        Transform* t = c->transform();
        Vector3 p = t->position();
        Quaternion q = t->rotation();
        if (p == c->syncedPos_ && q == c->syncedRot_) continue;
        c->syncedPos_ = p;
        c->syncedRot_ = q;
        c->object_->setWorldTransform(bt::T(t->TransformPoint(c->center), q));
        if (!c->owner_) dynamics_->updateSingleAabb(c->object_);
    }
    for (RigidBody* b : bodies_) {
        btRigidBody* body = b->body_;
        Transform* t = b->transform();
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
    for (Joint* j : joints_)
        if (j->dirty_ || j->builtConnected_ != j->connectedBody ||
            (j->waiting_ ? j->ConnectedInWorld() : !j->constraint_ && !j->broken_))
            j->Build();
    for (CarController* c : cars_)
        if (!c->vehicle_) c->Build();
    SyncTransforms();
    for (CarController* c : cars_) c->PreStep();
    for (RigidBody* b : bodies_) {
        if (b->isKinematic) BeginKinematicMove(b->body_, Time::fixedDeltaTime);
        b->ApplyPending();
        b->preStepVelocity_ = bt::V(b->body_->getLinearVelocity());
        b->preStepAngular_ = bt::V(b->body_->getAngularVelocity());
    }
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
            if (const btTransform& to = body->getInterpolationWorldTransform(); !(to == body->getWorldTransform())) {
                body->setWorldTransform(to);
                dynamics_->updateSingleAabb(body);  // queries find it where it went
            }
            if (b->hasMoveTarget_) {
                t->SetPositionAndRotation(b->movePos_, b->moveRot_);
                b->hasMoveTarget_ = false;
            }
            continue;
        }
        if (!body->isActive()) continue;
        const btTransform& tr = body->getWorldTransform();
        Quaternion q = bt::Q(tr.getRotation());
        Vector3 p = bt::V(tr.getOrigin()) - q * b->centerOfMass;
        t->SetPositionAndRotation(p, q);
        b->syncedPos_ = t->position();
        b->syncedRot_ = t->rotation();
    }
}

void PhysicsWorld::CheckJoints() {
    std::vector<Joint*> breaking;
    for (Joint* j : joints_) {
        if (!j->constraint_ || !j->feedback_) continue;
        float f = math::Magnitude(j->currentForce());
        float tq = math::Magnitude(j->currentTorque());
        if (f > j->breakForce || tq > j->breakTorque) breaking.push_back(j);
    }
    for (Joint* j : breaking) {
        Ref<Joint> ref(j);
        float force = math::Magnitude(j->currentForce());
        j->Release();
        j->broken_ = true;
        world_.Invoke(j, "OnJointBreak", [&] { j->broken.Raise(force); });
        if (!ref) continue;
        for (Component* comp : j->gameObject()->components())
            if (auto* l = dynamic_cast<JointBreakListener*>(comp)) {
                auto* b = dynamic_cast<Behaviour*>(comp);
                if (b && !b->isActiveAndEnabled()) continue;
                world_.Invoke(comp, "OnJointBreak", [&] { l->OnJointBreak(force); });
            }
        if (ref) Destroy(ref.Get());
    }
}

// ---- reports -------------------------------------------------------------------

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) {
    if (!o) return nullptr;
    if (o->getUserIndex() == bt::kTagCollider) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() != bt::kTagBody) return nullptr;
    auto* rb = static_cast<RigidBody*>(o->getUserPointer());
    if (rb->colliders_.empty()) return nullptr;
    if (rb->colliders_.size() == 1) return rb->colliders_[0];
    if (childIndex < 0 || childIndex >= static_cast<int>(rb->colliders_.size())) return rb->colliders_[0];
    return rb->colliders_[static_cast<size_t>(childIndex)];
}

Collider* PhysicsWorld::SingleColliderOf(const btCollisionObject* o) {
    if (o->getUserIndex() == bt::kTagCollider) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() != bt::kTagBody) return nullptr;
    auto* rb = static_cast<RigidBody*>(o->getUserPointer());
    return rb->colliders_.size() == 1 ? rb->colliders_[0] : nullptr;
}

void PhysicsWorld::CollectPairs(PairList& now) {
    int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        int count = m->getNumContacts();
        if (!count) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Most manifolds join two single colliders: one look decides for all
        // their points whether anybody listens.
        if (Collider* s0 = SingleColliderOf(o0))
            if (Collider* s1 = SingleColliderOf(o1); s1 && !AnyListener(s0) && !AnyListener(s1)) continue;
        size_t first = now.size();  // this manifold's pairs start here
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            Collider* c0 = ColliderOf(o0, pt.m_index0);
            Collider* c1 = ColliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            // A pair nobody on either side hears is not tracked at all; should a
            // listener turn up while they touch, it hears an enter.
            if (!AnyListener(c0) && !AnyListener(c1)) continue;
            bool trigger = c0->isTrigger || c1->isTrigger;
            float d = pt.getDistance();
            if (trigger ? d > 0.f : d > 0.01f) continue;
            bool swap = c1->serial_ < c0->serial_;
            Collider* a = swap ? c1 : c0;
            Collider* b = swap ? c0 : c1;
            PairKey key{a->serial_, b->serial_};
            PairState* st = nullptr;
            for (size_t j = first; j < now.size() && !st; ++j)
                if (!(now[j].first < key) && !(key < now[j].first)) st = &now[j].second;
            if (!st) {
                now.emplace_back(key, PairState{});
                st = &now.back().second;
                st->a = a;
                st->b = b;
                st->trigger = trigger;
            }
            if (trigger) continue;  // trigger reports carry no contacts
            // Bullet's normal on body 1 points towards body 0; stored from b towards a.
            Vector3 normal = bt::V(pt.m_normalWorldOnB);
            if (swap) normal = -normal;
            Vector3 point = 0.5f * (bt::V(pt.getPositionWorldOnA()) + bt::V(pt.getPositionWorldOnB()));
            st->contacts.push_back({point, normal, d, pt.getAppliedImpulse()});
        }
    }
    std::sort(now.begin(), now.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    // A pair met through two manifolds (compound parts) becomes one entry.
    size_t w = 0;
    for (size_t r = 0; r < now.size(); ++r) {
        if (w > 0 && !(now[w - 1].first < now[r].first)) {
            auto& into = now[w - 1].second.contacts;
            into.insert(into.end(), now[r].second.contacts.begin(), now[r].second.contacts.end());
            continue;
        }
        if (w != r) now[w] = std::move(now[r]);
        ++w;
    }
    now.resize(w);
}

void PhysicsWorld::Reports() {
    delivering_ = true;
    // Exits of colliders disabled between frames come first.
    auto pending = std::move(pendingExits_);
    pendingExits_.clear();
    for (auto& e : pending) {
        if (e.trigger) DeliverTrigger(Phase::Exit, e.a.Get(), e.b.Get());
        else DeliverCollision(Phase::Exit, e.a.Get(), e.b.Get(), {});
    }

    PairList now;
    now.reserve(pairs_.size() + 16);
    CollectPairs(now);
    struct Event {
        Phase phase;
        PairKey key;
        Ref<Collider> a, b;
        bool trigger;
        std::vector<Contact> contacts;  // exits only need none
    };
    std::vector<Event> events;
    auto pi = pairs_.begin();
    auto ni = now.begin();
    while (pi != pairs_.end() || ni != now.end()) {
        if (ni == now.end() || (pi != pairs_.end() && pi->first < ni->first)) {
            if (pi->second.entered) events.push_back({Phase::Exit, pi->first, pi->second.a, pi->second.b, pi->second.trigger, {}});
            ++pi;
        } else if (pi == pairs_.end() || ni->first < pi->first) {
            events.push_back({Phase::Enter, ni->first, ni->second.a, ni->second.b, ni->second.trigger, {}});
            ++ni;
        } else {
            ni->second.entered = pi->second.entered;
            events.push_back({pi->second.entered ? Phase::Stay : Phase::Enter, ni->first, ni->second.a, ni->second.b,
                              ni->second.trigger, {}});
            ++pi;
            ++ni;
        }
    }
    pairs_ = std::move(now);

    for (auto& e : events) {
        Collider* a = e.a.Get();
        Collider* b = e.b.Get();
        if (!a || !b) continue;
        // A pair ignored by an earlier report of this step is silent from now;
        // if it had entered, its exit comes with the next step.
        if (ignoredPairs_ && e.phase != Phase::Exit && IgnoresColliders(a, b)) continue;
        const std::vector<Contact>* contacts = &e.contacts;
        if (e.phase != Phase::Exit) {
            // A collider switched off by an earlier report of this step is out.
            auto it = std::lower_bound(pairs_.begin(), pairs_.end(), e.key,
                                       [](const auto& p, const PairKey& k) { return p.first < k; });
            if (it == pairs_.end() || e.key < it->first || !a->registered_ || !b->registered_) continue;
            if (e.phase == Phase::Enter) it->second.entered = true;
            contacts = &it->second.contacts;
        }
        if (!AnyListener(a) && !AnyListener(b)) continue;  // nobody to tell: skip building the reports
        if (e.trigger) DeliverTrigger(e.phase, a, b);
        else DeliverCollision(e.phase, a, b, *contacts);
    }
    delivering_ = false;
}

void PhysicsWorld::EndPairsOf(Collider* c) {
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->second.a.Get() != c && it->second.b.Get() != c) {
            ++it;
            continue;
        }
        PairState st = it->second;
        it = pairs_.erase(it);
        if (!st.entered) continue;
        if (world_.InFrame()) {
            // The other side still exists now; tell both at once.
            if (st.trigger) DeliverTrigger(Phase::Exit, st.a.Get(), st.b.Get());
            else DeliverCollision(Phase::Exit, st.a.Get(), st.b.Get(), {});
        } else {
            pendingExits_.push_back({st.a, st.b, st.trigger});
        }
    }
}

void PhysicsWorld::DeliverTrigger(Phase phase, Collider* a, Collider* b) {
    if (!a || !b) return;
    Ref<Collider> ra(a), rb(b);
    DeliverSide(phase, true, a, b, nullptr);
    if (ra && rb) DeliverSide(phase, true, b, a, nullptr);
}

void PhysicsWorld::DeliverCollision(Phase phase, Collider* a, Collider* b, const std::vector<Contact>& contacts,
                                    const Vector3* relativeVelocity) {
    if (!a || !b) return;
    Ref<Collider> ra(a), rb(b);
    Collision ca = MakeCollision(a, b, true, contacts, relativeVelocity);
    DeliverSide(phase, false, a, b, &ca);
    if (!ra || !rb) return;
    Collision cb = MakeCollision(b, a, false, contacts, relativeVelocity);
    DeliverSide(phase, false, b, a, &cb);
}

Collision PhysicsWorld::MakeCollision(Collider* self, Collider* other, bool selfIsA, const std::vector<Contact>& contacts,
                                      const Vector3* relativeVelocity) const {
    Collision c;
    c.collider = other;
    c.rigidbody = other->attachedRigidbody();
    float sign = selfIsA ? 1.f : -1.f;
    Vector3 total(0);
    for (const Contact& k : contacts) {
        c.contacts.push_back({k.point, sign * k.normal, k.separation, self, other});
        total += sign * k.normal * k.impulse;
    }
    c.impulse = total;
    if (relativeVelocity) {
        c.relativeVelocity = sign * *relativeVelocity;
    } else {
        Vector3 at = contacts.empty() ? self->transform()->position() : contacts[0].point;
        auto pointVelocity = [&](RigidBody* rb) {
            if (!rb || !rb->body_) return Vector3(0);
            Vector3 r = at - bt::V(rb->body_->getCenterOfMassPosition());
            return rb->preStepVelocity_ + math::Cross(rb->preStepAngular_, r);
        };
        c.relativeVelocity = pointVelocity(other->attachedRigidbody()) - pointVelocity(self->attachedRigidbody());
    }
    return c;
}

void PhysicsWorld::DeliverSide(Phase phase, bool trigger, Collider* self, Collider* other, const Collision* collision) {
    // The collider's own object, then its body's object if that is another one.
    std::vector<Ref<GameObject>> targets{self->gameObject()};
    if (RigidBody* rb = self->attachedRigidbody(); rb && rb->gameObject() != self->gameObject())
        targets.emplace_back(rb->gameObject());
    Ref<Collider> otherRef(other);
    // Only types that override a hook of this kind can hear it; the others
    // (most of a dude's components) are not even cast.
    const uint32_t hook = trigger ? kHookTrigger : kHookCollision;
    std::vector<Ref<Behaviour>> receivers;
    for (auto& target : targets) {
        GameObject* go = target.Get();
        if (!go || !(go->hooks() & hook)) continue;
        receivers.clear();
        for (Component* comp : go->components())
            if (comp->Type().hooks & hook)
                if (auto* b = dynamic_cast<Behaviour*>(comp)) receivers.emplace_back(b);
        for (auto& r : receivers) {
            Behaviour* b = r.Get();
            if (!b || !b->isActiveAndEnabled() || DestroyRequested(b)) continue;
            if (!otherRef) return;
            if (trigger) {
                switch (phase) {
                    case Phase::Enter: world_.Invoke(b, "OnTriggerEnter", [&] { b->OnTriggerEnter(other); }); break;
                    case Phase::Stay: world_.Invoke(b, "OnTriggerStay", [&] { b->OnTriggerStay(other); }); break;
                    case Phase::Exit: world_.Invoke(b, "OnTriggerExit", [&] { b->OnTriggerExit(other); }); break;
                }
            } else {
                switch (phase) {
                    case Phase::Enter: world_.Invoke(b, "OnCollisionEnter", [&] { b->OnCollisionEnter(*collision); }); break;
                    case Phase::Stay: world_.Invoke(b, "OnCollisionStay", [&] { b->OnCollisionStay(*collision); }); break;
                    case Phase::Exit: world_.Invoke(b, "OnCollisionExit", [&] { b->OnCollisionExit(*collision); }); break;
                }
            }
        }
    }
}

}  // namespace engine
