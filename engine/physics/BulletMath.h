#pragma once
// Conversions between engine math and Bullet's, for the physics sources only.
#include <btBulletDynamicsCommon.h>

#include "engine/math/Math.h"

namespace engine::bt {

inline btVector3 V(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 V(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion Q(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion Q(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform T(const Vector3& p, const Quaternion& q) { return btTransform(Q(q), V(p)); }

// User index tags on Bullet objects: what the user pointer points at.
inline constexpr int kTagCollider = 1;
inline constexpr int kTagBody = 2;

}  // namespace engine::bt
