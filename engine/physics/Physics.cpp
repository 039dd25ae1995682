/*
 * Answers ray, overlap and sweep queries against the current PhysicsWorld, and passes its settings
 * and hand-made contact reports through to it. Each query hands Bullet a callback; the callback
 * turns a Bullet object plus a child index into a Collider through ColliderOf, and Accept then
 * filters it by trigger setting and layer. Hits come back as fractions of the path and are scaled
 * to metres at the end. Overlap results are ordered by collider serial, so their order does not
 * depend on memory addresses. Nothing is cached here but a per-thread scratch list.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CarController.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// ---- small accessors ----

RigidBody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
// The body's transform wins over the collider's: when a collider sits on a child object of a body,
// the caller gets the object that actually moves. Null only when nothing was hit.
Transform* RaycastHit::transform() const {
    if (RigidBody* rb = rigidbody()) return rb->transform();
    return collider ? collider->transform() : nullptr;
}
// Uses the same order as RaycastHit::transform, body first and then collider, but reads the body
// stored in the report rather than asking the collider again.
GameObject* Collision::gameObject() const {
    if (rigidbody) return rigidbody->gameObject();
    return collider ? collider->gameObject() : nullptr;
}
Transform* Collision::transform() const {
    GameObject* g = gameObject();
    return g ? g->transform() : nullptr;
}

// ---- settings ----

int Physics::solverIterations() { return PhysicsWorld::Get().Dynamics()->getSolverInfo().m_numIterations; }
// Clamped so that the solver makes at least one pass: 0 or -3 both become 1.
void Physics::SetSolverIterations(int n) { PhysicsWorld::Get().Dynamics()->getSolverInfo().m_numIterations = std::max(n, 1); }

Vector3 Physics::gravity() { return bt::V(PhysicsWorld::Get().Dynamics()->getGravity()); }
void Physics::SetGravity(const Vector3& g) {
    auto* dyn = PhysicsWorld::Get().Dynamics();
    dyn->setGravity(bt::V(g));
    // Bodies take the world's gravity when added; tell the ones already in.
    auto& objs = dyn->getCollisionObjectArray();
    // upcast gives null for collision objects that are not rigid bodies, and bodies flagged to opt
    // out of world gravity keep their own value.
    for (int i = 0; i < objs.size(); ++i)
        if (auto* body = btRigidBody::upcast(objs[i]); body && !(body->getFlags() & BT_DISABLE_WORLD_GRAVITY)) {
            body->setGravity(bt::V(g));
            // A sleeping body is not integrated, so without waking it here it would stay where it
            // is under the new gravity until something disturbed it.
            body->activate(true);
        }
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { PhysicsWorld::Get().SetIgnoreLayers(a, b, ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) { return PhysicsWorld::Get().IgnoresLayers(a, b); }
void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) { PhysicsWorld::Get().SetIgnoreColliders(a, b, ignore); }
bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) { return PhysicsWorld::IgnoresColliders(a, b); }
// The queries below do not call this themselves, so after moving a transform call it first if the
// query must see the new pose before the next step.
void Physics::SyncTransforms() { PhysicsWorld::Get().SyncTransforms(); }
int Physics::BodyCount() { return PhysicsWorld::Get().BodyCount(); }
int Physics::ActiveBodyCount() { return PhysicsWorld::Get().ActiveBodyCount(); }

// ---- queries ----

namespace {

// An end point must be finite: with direction (1, 0, 0) and an infinite reach, the y and z terms
// would be 0 * infinity, which is NaN.
constexpr float kFar = 10000.f;  // metres: the reach of an "infinite" query

// The one filter shared by all queries. A null collider is refused, so callers can pass
// ColliderOf's result straight in.
bool Accept(const Collider* c, uint32_t mask, QueryTriggerInteraction triggers) {
    if (!c) return false;
    if (c->isTrigger && triggers == QueryTriggerInteraction::Ignore) return false;
    // Tests the layer's own bit: layer 3 passes with mask 8 (binary 1000) and fails with mask 4.
    // The & 31 keeps the shift inside the 32-bit mask, where a larger shift would be undefined.
    return (mask >> (c->gameObject()->layer() & 31)) & 1u;
}

// Gathers hits in whatever order Bullet visits objects, each paired with its fraction of the way
// from `from` to `to`. Ray sorts them afterwards.
struct RayHits : btCollisionWorld::RayResultCallback {
    uint32_t mask;
    QueryTriggerInteraction triggers;
    btVector3 from, to;
    std::vector<std::pair<float, RaycastHit>> hits;
    RayHits(const btVector3& f, const btVector3& t, uint32_t m, QueryTriggerInteraction q) : mask(m), triggers(q), from(f), to(t) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // Bullet reuses m_triangleIndex to carry the child index of a compound. With -1,
        // ColliderOf falls back to the body's first collider.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsWorld::ColliderOf(r.m_collisionObject, child);
        if (!Accept(c, mask, triggers)) return m_closestHitFraction;
        RaycastHit h;
        h.collider = c;
        h.point = bt::V(from.lerp(to, r.m_hitFraction));
        // Bullet says per hit which space the normal is in; a local one is turned by the object's
        // rotation only, since a direction must not be translated.
        btVector3 n = normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        h.normal = bt::V(n.normalized());
        hits.emplace_back(r.m_hitFraction, h);
        // The returned value becomes Bullet's new cut-off. It stays at its initial 1 because this
        // callback never lowers it, so objects behind a hit are still tested.
        return m_closestHitFraction;  // keep looking: every hit is wanted
    }
};

// Shared by all the raycasts. Hits are not merged by collider, so a shape that reports several
// hits can appear more than once.
std::vector<RaycastHit> Ray(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t mask,
                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    Vector3 dir = math::Normalized(direction);
    // Written as !(maxDistance > 0) so that NaN is turned away along with zero and negative
    // distances. A direction without length gives no hits.
    if (dir == Vector3(0) || !(maxDistance > 0)) return out;
    float reach = std::min(maxDistance, kFar);
    btVector3 from = bt::V(origin), to = bt::V(origin + dir * reach);
    RayHits cb(from, to, mask, triggers);
    PhysicsWorld::Get().Dynamics()->rayTest(from, to, cb);
    // Stable, so hits at exactly equal fractions keep the order in which Bullet reported them.
    std::stable_sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [f, h] : cb.hits) {
        // Must use the clamped reach that built `to`, not maxDistance: a fraction of 0.25 over a
        // reach of 20 is 5 metres.
        h.distance = f * reach;
        out.push_back(h);
    }
    return out;
}

// Collects the colliders touching a probe object. The set is needed because one pair of shapes can
// yield several contact points.
struct Overlaps : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    uint32_t mask;
    QueryTriggerInteraction triggers;
    std::set<Collider*> found;
    Overlaps(const btCollisionObject* p, uint32_t m, QueryTriggerInteraction q) : probe(p), mask(m), triggers(q) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet also reports points that are close but still apart; a gap above 0.0001 does not
        // count as touching.
        if (cp.getDistance() > 1e-4f) return 0;
        // Bullet may pass the probe on either side, so the other side is picked by pointer,
        // together with that side's own child index.
        bool firstIsProbe = w0->getCollisionObject() == probe;
        Collider* c = firstIsProbe ? PhysicsWorld::ColliderOf(w1->getCollisionObject(), i1)
                                   : PhysicsWorld::ColliderOf(w0->getCollisionObject(), i0);
        if (Accept(c, mask, triggers)) found.insert(c);
        return 0;
    }
};

// The probe lives on the stack and is never added to the world, so it neither takes part in the
// simulation nor shows up in other queries. `shape` is only borrowed for the call.
std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& pose, uint32_t mask, QueryTriggerInteraction triggers) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    Overlaps cb(&probe, mask, triggers);
    PhysicsWorld::Get().Dynamics()->contactTest(&probe, cb);
    std::vector<Collider*> out(cb.found.begin(), cb.found.end());
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->Serial() < b->Serial(); });
    return out;
}

}  // namespace

// `hit` is written only on success; after a miss it still holds what the caller put there.
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, uint32_t mask,
                      QueryTriggerInteraction triggers) {
    auto hits = Ray(origin, direction, maxDistance, mask, triggers);
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t mask,
                      QueryTriggerInteraction triggers) {
    return !Ray(origin, direction, maxDistance, mask, triggers).empty();
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t mask,
                                            QueryTriggerInteraction triggers) {
    return Ray(origin, direction, maxDistance, mask, triggers);
}

namespace {

// Whether a sphere (centre in the shape's space) touches a sphere, box or
// capsule, tested exactly; `known` is false for any other shape.
bool SphereTouches(const btCollisionShape& shape, const btVector3& c, btScalar r, bool& known) {
    known = true;
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: {
            // Squared lengths are compared to spare a square root. Equality counts, so spheres
            // that just meet are touching.
            const btScalar reach = r + static_cast<const btSphereShape&>(shape).getRadius();
            return c.length2() <= reach * reach;
        }
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            // Clamping gives the box point nearest to the centre, or the centre itself when it is
            // inside (distance 0, a touch). With half extents of 1, centre (3, 0, 0) and r = 2,
            // nearest is (1, 0, 0) and 4 <= 4 touches; r = 1.5 gives 4 > 2.25 and does not.
            const btVector3 nearest(btClamped(c.x(), -h.x(), h.x()), btClamped(c.y(), -h.y(), h.y()),
                                    btClamped(c.z(), -h.z(), h.z()));
            return (c - nearest).length2() <= r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            const int up = capsule.getUpAxis();
            btVector3 nearest(0, 0, 0);
            // A capsule is every point within its radius of a segment on the up axis.
            // getHalfHeight covers that segment without the round caps: half height 1, radius 0.5
            // and a centre 2 up leave a distance of 1, which a sphere of radius 0.5 just reaches.
            nearest[up] = btClamped(c[up], -capsule.getHalfHeight(), capsule.getHalfHeight());
            const btScalar reach = r + capsule.getRadius();
            return (c - nearest).length2() <= reach * reach;
        }
        default:
            known = false;
            return false;
    }
}

// Every collision object whose bounds meet the query's box.
struct Candidates : btBroadphaseAabbCallback {
    std::vector<btCollisionObject*>& out;
    explicit Candidates(std::vector<btCollisionObject*>& o) : out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
        out.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

}  // namespace

// Spheres are the look-around query of game code that runs every frame: the
// broadphase gives the candidates, and spheres, boxes and capsules (alone or
// in a compound) are tested exactly without a contact solve; only another
// kind of shape goes through the general contact test.
std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, uint32_t mask, QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, out, mask, triggers);
    return out;
}

void Physics::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out, uint32_t mask,
                            QueryTriggerInteraction triggers) {
    // A negative radius acts as 0, which still finds shapes that contain the point.
    const btScalar r = std::max(radius, 0.f);
    const btVector3 c = bt::V(center);
    // Keeps its capacity between calls, so repeated queries need not allocate. Its pointers may be
    // stale by the next call, hence the clear before use.
    static thread_local std::vector<btCollisionObject*> candidates;
    candidates.clear();
    Candidates collect(candidates);
    btDiscreteDynamicsWorld* world = PhysicsWorld::Get().Dynamics();
    // Bounds only: a candidate's box can meet the query's box while its shape is out of reach, so
    // each one is tested below.
    world->getBroadphase()->aabbTest(c - btVector3(r, r, r), c + btVector3(r, r, r), collect);
    out.clear();
    btSphereShape sphere(r);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(bt::T(center, math::Identity()));
    auto add = [&](Collider* found) {
        if (Accept(found, mask, triggers)) out.push_back(found);
    };
    for (btCollisionObject* o : candidates) {
        const btCollisionShape* shape = o->getCollisionShape();
        const btTransform& pose = o->getWorldTransform();
        bool known = true;
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes() && known; ++i) {
                // Moves the child into world space first; invXform then brings the centre into the
                // child's space. Both are rigid, so r needs no scaling.
                const btTransform child = pose * compound->getChildTransform(i);
                if (SphereTouches(*compound->getChildShape(i), child.invXform(c), r, known) && known)
                    add(PhysicsWorld::ColliderOf(o, i));
            }
        } else if (SphereTouches(*shape, pose.invXform(c), r, known) && known) {
            add(PhysicsWorld::ColliderOf(o, -1));
        }
        // One unknown child ends the loop above and sends the whole object to the contact test,
        // even if earlier children were already added.
        if (known) continue;
        // Another kind of shape: the contact test, for this object alone.
        Overlaps one(&probe, mask, triggers);
        world->contactPairTest(&probe, o, one);
        // These already passed Accept inside Overlaps, so they are appended without `add`.
        for (Collider* found : one.found) out.push_back(found);
    }
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->Serial() < b->Serial(); });
    // A compound that was partly tested exactly and then contact-tested can list a collider twice.
    // unique removes only neighbours, so it depends on the sort above.
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                                           uint32_t mask, QueryTriggerInteraction triggers) {
    // Negative half extents are accepted: (-1, 2, 1) describes the same box as (1, 2, 1).
    btBoxShape shape(bt::V(glm::abs(halfExtents)));
    shape.setMargin(0.f);
    return Overlap(shape, bt::T(center, orientation), mask, triggers);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit, float maxDistance,
                         uint32_t mask, QueryTriggerInteraction triggers) {
    Vector3 dir = math::Normalized(direction);
    if (dir == Vector3(0) || !(maxDistance > 0) || radius <= 0) return false;
    float reach = std::min(maxDistance, kFar);
    struct Sweep : btCollisionWorld::ConvexResultCallback {
        uint32_t mask;
        QueryTriggerInteraction triggers;
        bool found = false;
        // Above any real fraction, which is at most 1, so the first accepted hit is always taken.
        float best = 2.f;
        RaycastHit hit;
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
            if (r.m_hitFraction <= 0.f) return m_closestHitFraction;  // overlapping at the start
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            Collider* c = PhysicsWorld::ColliderOf(r.m_hitCollisionObject, child);
            // Returning the unchanged cut-off for a refused collider lets the sweep pass through
            // it to whatever lies behind.
            if (!Accept(c, mask, triggers) || r.m_hitFraction >= best) return m_closestHitFraction;
            best = r.m_hitFraction;
            // Lowering the cut-off lets Bullet skip anything farther than the best hit so far.
            m_closestHitFraction = r.m_hitFraction;
            found = true;
            hit.collider = c;
            hit.point = bt::V(r.m_hitPointLocal);
            btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                        : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            hit.normal = bt::V(n.normalized());
            return r.m_hitFraction;
        }
    } cb;
    cb.mask = mask;
    cb.triggers = triggers;
    btSphereShape sphere(radius);
    btTransform from = bt::T(origin, math::Identity()), to = bt::T(origin + dir * reach, math::Identity());
    PhysicsWorld::Get().Dynamics()->convexSweepTest(&sphere, from, to, cb);
    if (!cb.found) return false;
    hit = cb.hit;
    // This is how far the sphere's centre travels before contact, not the distance from origin to
    // hit.point: 0.3 of a reach of 10 is 3 metres.
    hit.distance = cb.best * reach;
    return true;
}

// ---- injected reports ----

void Physics::InjectTriggerEnter(Collider* a, Collider* b) { PhysicsWorld::Get().DeliverTrigger(PhysicsWorld::Phase::Enter, a, b); }
// Injected reports go straight to delivery and leave the world's pair table alone, so an injected
// enter brings no stay or exit by itself; a test must inject those too.
void Physics::InjectTriggerStay(Collider* a, Collider* b) { PhysicsWorld::Get().DeliverTrigger(PhysicsWorld::Phase::Stay, a, b); }
void Physics::InjectTriggerExit(Collider* a, Collider* b) { PhysicsWorld::Get().DeliverTrigger(PhysicsWorld::Phase::Exit, a, b); }

static void InjectCollision(PhysicsWorld::Phase phase, Collider* a, Collider* b, const Vector3& point, const Vector3& normal,
                            const Vector3* rel) {
    std::vector<PhysicsWorld::Contact> contacts;
    // An exit carries no contacts. Otherwise there is a single one with zero separation and zero
    // impulse, so the report's total impulse is zero as well.
    if (phase != PhysicsWorld::Phase::Exit) contacts.push_back({point, math::Normalized(normal), 0.f, 0.f});
    PhysicsWorld::Get().DeliverCollision(phase, a, b, contacts, rel);
}

void Physics::InjectCollisionEnter(Collider* a, Collider* b, const Vector3& point, const Vector3& normal, const Vector3& rel) {
    InjectCollision(PhysicsWorld::Phase::Enter, a, b, point, normal, &rel);
}
void Physics::InjectCollisionStay(Collider* a, Collider* b, const Vector3& point, const Vector3& normal, const Vector3& rel) {
    InjectCollision(PhysicsWorld::Phase::Stay, a, b, point, normal, &rel);
}
void Physics::InjectCollisionExit(Collider* a, Collider* b) {
    Vector3 zero(0);
    // The address of a zero vector is passed rather than null, because null would make the world
    // work out the relative velocity from the bodies' motion.
    InjectCollision(PhysicsWorld::Phase::Exit, a, b, zero, zero, &zero);
}

// The strings are the names scene files use, so changing one leaves files with the old name
// unmatched.
void RegisterPhysicsTypes() {
    TypeRegistry::Register<RigidBody>("RigidBody");
    TypeRegistry::Register<BoxCollider>("BoxCollider");
    TypeRegistry::Register<SphereCollider>("SphereCollider");
    TypeRegistry::Register<CapsuleCollider>("CapsuleCollider");
    TypeRegistry::Register<MeshCollider>("MeshCollider");
    TypeRegistry::Register<FixedJoint>("FixedJoint");
    TypeRegistry::Register<HingeJoint>("HingeJoint");
    TypeRegistry::Register<ConfigurableJoint>("ConfigurableJoint");
    TypeRegistry::Register<CarController>("CarController");
}

}  // namespace engine
