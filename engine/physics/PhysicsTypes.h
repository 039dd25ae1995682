#pragma once
// Plain physics types shared by bodies, colliders, queries and reports.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

class Collider;
class RigidBody;
class GameObject;
class Transform;

// How AddForce/AddTorque change a body's motion, over one fixed step dt:
//   Force          continuous force (newtons): dv = F / m * dt
//   Acceleration   continuous, ignoring mass:  dv = a * dt
//   Impulse        instant (newton-seconds):   dv = J / m
//   VelocityChange instant, ignoring mass:     dv = v
// Torques read the same way with the inertia tensor in place of the mass.
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

// Freezes, in world axes. Combine with |.
enum RigidbodyConstraints : uint32_t {
    FreezeNone = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

// Whether a query sees trigger volumes.
enum class QueryTriggerInteraction { Collide, Ignore };

// Layer masks: bit n stands for layer n.
inline constexpr uint32_t kAllLayers = 0xffffffffu;

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct RaycastHit {
    Vector3 point{0, 0, 0};   // world
    Vector3 normal{0, 0, 0};  // world, pointing out of the hit surface
    float distance = 0;       // metres from the ray's origin (sweeps: distance travelled)
    Collider* collider = nullptr;
    RigidBody* rigidbody() const;  // the hit collider's body, or null
    Transform* transform() const;  // the body's transform, else the collider's
};

// One contact point of a collision report.
struct ContactPoint {
    Vector3 point{0, 0, 0};   // world
    Vector3 normal{0, 0, 0};  // world, pointing from the other collider towards this one
    float separation = 0;     // metres; negative while penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

}  // namespace engine
