#pragma once
// Colliders: the shapes the physics world sees.
//
// A collider belongs to the nearest RigidBody on its own object or a parent
// (attachedRigidbody()); several colliders on child objects make one compound
// body. A collider with no body is static: it never moves by physics, but
// follows its transform if game code moves it. A trigger (isTrigger) has no
// contact response and reports OnTriggerEnter/Stay/Exit instead of collisions.
//
// Sizes are in the object's local units; the object's world scale applies.
// Changed fields (size, trigger flag...) and a changed world scale (the
// object's own or any parent's) take effect at the next step. A collider
// whose world scale is zero on any axis (below kMinScale) is flattened away:
// it collides as nothing, is met by no query and reports nothing, yet stays
// registered and comes back when its scale does. A body made only of such
// colliders still moves, with the inertia of a body without colliders.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsTypes.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class PhysicsWorld;

class Collider : public Behaviour {
public:
    bool isTrigger = false;
    float friction = 0.6f;    // 0..1, the two colliders' values are averaged
    float bounciness = 0.f;   // 0..1, averaged
    Vector3 center{0, 0, 0};  // local offset of the shape

    // The body this collider moves with, or null for a static collider.
    RigidBody* attachedRigidbody() const;
    // Axis-aligned world bounds as of the latest step (min, max).
    std::pair<Vector3, Vector3> bounds() const;

    // Rebuilds the shape from the fields at the next step.
    void SetDirty();

    // Creation order in the world; reports and queries are ordered by it.
    uint64_t Serial() const { return serial_; }

    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("isTrigger", &Collider::isTrigger)
            .Add("friction", &Collider::friction)
            .Add("bounciness", &Collider::bounciness)
            .Add("center", &Collider::center);
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    using ShapeKey = std::array<float, 8>;

    // Below this magnitude a world-scale axis counts as zero.
    static constexpr float kMinScale = 1e-4f;
    static bool Flattened(const Vector3& worldScale) {
        return !(std::fabs(worldScale.x) >= kMinScale && std::fabs(worldScale.y) >= kMinScale &&
                 std::fabs(worldScale.z) >= kMinScale);  // NaN counts as flat too
    }

protected:
    // The shape at world scale `scale`, centred on its own origin.
    virtual btCollisionShape* MakeShape(const Vector3& scale) const = 0;
    // The fields the shape was made from; a change rebuilds it.
    virtual ShapeKey Key() const { return {center.x, center.y, center.z, isTrigger ? 1.f : 0.f, 0, 0, 0, 0}; }

private:
    friend class PhysicsWorld;
    friend class RigidBody;
    PhysicsWorld* world_ = nullptr;
    btCollisionShape* shape_ = nullptr;     // owned
    btCollisionObject* object_ = nullptr;   // own object when static or a trigger; owned
    Ref<RigidBody> body_;                   // attached body when part of its compound shape
    Ref<RigidBody> owner_;                  // attached body (also for triggers riding on a body)
    Transform* cachedParent_ = nullptr;     // re-resolve the body when the parent changes
    int childIndex_ = -1;                   // index in the body's compound, -1 when not compound
    int layer_ = 0;
    uint64_t serial_ = 0;
    Vector3 shapeScale_{1, 1, 1};
    ShapeKey builtKey_{};
    float builtFriction_ = -1, builtBounciness_ = -1;
    Vector3 syncedPos_{0, 0, 0};
    Quaternion syncedRot_{1, 0, 0, 0};
    bool registered_ = false;
    // Colliders this one does not touch; each pair is listed on both sides
    // and leaves both lists when either collider is destroyed.
    std::vector<Collider*> ignoring_;
};

class BoxCollider : public Collider {
public:
    Vector3 size{1, 1, 1};  // metres, full extents
    static void Reflect(Fields& f) {
        Collider::Reflect(f);
        f.Add("size", &BoxCollider::size);
    }

protected:
    btCollisionShape* MakeShape(const Vector3& scale) const override;
    ShapeKey Key() const override {
        auto k = Collider::Key();
        k[4] = size.x, k[5] = size.y, k[6] = size.z;
        return k;
    }
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // metres; scaled by the largest axis of the world scale
    static void Reflect(Fields& f) {
        Collider::Reflect(f);
        f.Add("radius", &SphereCollider::radius);
    }

protected:
    btCollisionShape* MakeShape(const Vector3& scale) const override;
    ShapeKey Key() const override {
        auto k = Collider::Key();
        k[4] = radius;
        return k;
    }
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;  // metres
    float height = 2.f;   // metres, end to end including the caps
    int direction = 1;    // axis of the capsule: 0 = x, 1 = y, 2 = z
    static void Reflect(Fields& f) {
        Collider::Reflect(f);
        f.Add("radius", &CapsuleCollider::radius).Add("height", &CapsuleCollider::height).Add("direction", &CapsuleCollider::direction);
    }

protected:
    btCollisionShape* MakeShape(const Vector3& scale) const override;
    ShapeKey Key() const override {
        auto k = Collider::Key();
        k[4] = radius, k[5] = height, k[6] = static_cast<float>(direction);
        return k;
    }
};

// A mesh given as vertices and triangle indices (three per triangle). A
// convex mesh collider uses the hull of the vertices. A concave one is for
// static geometry (roads, walls); on a moving body its hull is used instead
// and a warning is logged.
class MeshCollider : public Collider {
public:
    bool convex = false;
    std::vector<Vector3> vertices;  // local
    std::vector<int> triangles;     // indices into vertices, three per triangle
    static void Reflect(Fields& f) {
        Collider::Reflect(f);
        f.Add("convex", &MeshCollider::convex).Add("vertices", &MeshCollider::vertices).Add("triangles", &MeshCollider::triangles);
    }
    ~MeshCollider() override;

protected:
    btCollisionShape* MakeShape(const Vector3& scale) const override;
    ShapeKey Key() const override {
        auto k = Collider::Key();
        k[4] = convex ? 1.f : 0.f, k[5] = static_cast<float>(vertices.size()), k[6] = static_cast<float>(triangles.size());
        return k;
    }

private:
    mutable void* meshData_ = nullptr;  // triangle storage of a concave shape
};

}  // namespace engine
