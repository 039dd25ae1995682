/*
 * Registers colliders with the physics world and builds their Bullet shapes. Enabling adds a
 * collider and disabling removes it; while world_ is null, the calls that go through it do
 * nothing. Each MakeShape bakes the world scale into a new shape centred on its own origin, and
 * `center` is applied when the shape is placed, as bounds() does.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

RigidBody* Collider::attachedRigidbody() const { return owner_.Get(); }

void Collider::SetDirty() {
    if (world_ && registered_) world_->MarkColliderDirty(this);
}

void Collider::OnEnable() { PhysicsWorld::Get().AddCollider(this); }

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(this);
}

void Collider::OnDestroy() {
    if (!world_) return;
    world_->RemoveCollider(this);
    // Ignored pairs are dropped only here, so disabling a collider does not itself forget them.
    world_->DropIgnores(this);
}

std::pair<Vector3, Vector3> Collider::bounds() const {
    // Without a shape the bounds shrink to the object's position, and `center` is not counted.
    if (!shape_) {
        Vector3 p = transform()->position();
        return {p, p};
    }
    btVector3 lo, hi;
    shape_->getAabb(bt::T(transform()->TransformPoint(center), transform()->rotation()), lo, hi);
    return {bt::V(lo), bt::V(hi)};
}

namespace {
Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
}

btCollisionShape* BoxCollider::MakeShape(const Vector3& scale) const {
    // Bullet takes half extents: size (2, 1, 1) at scale (-3, 1, 1) gives (3, 0.5, 0.5).
    Vector3 h = Abs(math::Scale(size, scale)) * 0.5f;
    return new btBoxShape(bt::V(h));
}

btCollisionShape* SphereCollider::MakeShape(const Vector3& scale) const {
    Vector3 s = Abs(scale);
    return new btSphereShape(std::fabs(radius) * std::max({s.x, s.y, s.z}));
}

btCollisionShape* CapsuleCollider::MakeShape(const Vector3& scale) const {
    Vector3 s = Abs(scale);
    int d = std::clamp(direction, 0, 2);
    float along = d == 0 ? s.x : d == 1 ? s.y : s.z;
    float across = d == 0 ? std::max(s.y, s.z) : d == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    float r = std::fabs(radius) * across;
    // Bullet's height excludes the caps. Radius 0.5, height 2, direction 1 at scale (2, 3, 1): r =
    // 1, cyl = 6 - 2 = 4. A capsule shorter than its caps becomes a sphere.
    float cyl = std::max(std::fabs(height) * along - 2.f * r, 0.f);
    if (d == 0) return new btCapsuleShapeX(r, cyl);
    if (d == 2) return new btCapsuleShapeZ(r, cyl);
    return new btCapsuleShape(r, cyl);
}

MeshCollider::~MeshCollider() { delete static_cast<btTriangleMesh*>(meshData_); }

btCollisionShape* MeshCollider::MakeShape(const Vector3& scale) const {
    delete static_cast<btTriangleMesh*>(meshData_);
    meshData_ = nullptr;
    bool onBody = false;
    for (Transform* t = transform(); t && !onBody; t = t->parent())
        onBody = t->gameObject()->GetComponent<RigidBody>() != nullptr;
    size_t tris = triangles.size() / 3;
    if (!convex && onBody && !isTrigger)
        Log::Warning("MeshCollider on \"" + name() + "\": a concave mesh cannot move; using its convex hull");
    // A trigger on a body also gets the hull, but without the warning.
    if (convex || onBody || tris == 0) {
        auto* hull = new btConvexHullShape();
        // `false` puts off the bounds update, done once after the loop.
        for (const Vector3& v : vertices) hull->addPoint(bt::V(math::Scale(v, scale)), false);
        hull->recalcLocalAabb();
        return hull;
    }
    auto* mesh = new btTriangleMesh();
    auto at = [&](int i) {
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) return btVector3(0, 0, 0);
        return bt::V(math::Scale(vertices[static_cast<size_t>(i)], scale));
    };
    for (size_t i = 0; i < tris; ++i) mesh->addTriangle(at(triangles[3 * i]), at(triangles[3 * i + 1]), at(triangles[3 * i + 2]));
    // The Bullet shape only points at this mesh, so it must outlive the shape.
    meshData_ = mesh;
    return new btBvhTriangleMeshShape(mesh, true);
}

}  // namespace engine
