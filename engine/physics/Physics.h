#pragma once
// Physics: the current world's physics settings and queries, and the report
// injectors tests use.
//
// Layers: every object has a layer 0..31; two colliders collide (and report)
// unless their layers' pair is ignored. Queries take a mask of layers.
// Queries see the poses of the latest fixed step.
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"

namespace engine {

class Physics {
public:
    static Vector3 gravity();  // m/s^2, default (0, -9.81, 0)
    static void SetGravity(const Vector3& g);
    // Constraint-solver passes per step (contacts and joints alike). More is
    // stiffer and costs more; 6 is what game physics usually runs with.
    static int solverIterations();
    static void SetSolverIterations(int n);

    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    // Stops two colliders touching each other (no contact forces, no reports)
    // while each still collides with everything else; parts of one compound
    // body are told apart. ignore = false undoes it. It lasts until undone or
    // until either collider is destroyed (across disabling), so a collider
    // made later never inherits it. A pair touching when it starts to be
    // ignored gets its exit report after the next step. Both colliders must
    // have been enabled once.
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider* a, const Collider* b);

    // Closest hit along the ray within maxDistance metres.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, uint32_t layerMask = kAllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        uint32_t layerMask = kAllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = kInfinity, uint32_t layerMask = kAllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    // Every collider touching the sphere / box, in creation order.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, uint32_t layerMask = kAllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    // The same into `out` (cleared first), so a query made every frame can
    // reuse its storage.
    static void OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& out,
                              uint32_t layerMask = kAllLayers,
                              QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& orientation = math::Identity(),
                                             uint32_t layerMask = kAllLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    // A sphere swept from origin along direction; the first collider it meets.
    // Colliders the sphere already overlaps at the start are not reported.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, uint32_t layerMask = kAllLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

    // Brings colliders and bodies up to date with transforms moved since the
    // latest step, so a query sees them now.
    static void SyncTransforms();

    // ---- tests: deliver a report at once, as the world would after a step ----
    // Both colliders' sides receive it (a's side first).
    static void InjectTriggerEnter(Collider* a, Collider* b);
    static void InjectTriggerStay(Collider* a, Collider* b);
    static void InjectTriggerExit(Collider* a, Collider* b);
    // `normal` points from b towards a; a's side sees it, b's side its opposite.
    static void InjectCollisionEnter(Collider* a, Collider* b, const Vector3& point = {0, 0, 0},
                                     const Vector3& normal = {0, 1, 0}, const Vector3& relativeVelocity = {0, 0, 0});
    static void InjectCollisionStay(Collider* a, Collider* b, const Vector3& point = {0, 0, 0},
                                    const Vector3& normal = {0, 1, 0}, const Vector3& relativeVelocity = {0, 0, 0});
    static void InjectCollisionExit(Collider* a, Collider* b);

    // Counts of the current world, for tests and benchmarks.
    static int BodyCount();
    static int ActiveBodyCount();
};

// Registers the physics components under their names for scene files.
void RegisterPhysicsTypes();

}  // namespace engine
