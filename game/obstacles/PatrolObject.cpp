/*
 * Folds a growing phase into a position between two end points that Start fixes once. Update only
 * reads those points, so a pathLength changed later alters the pace but leaves the ends where they
 * are.
 */
#include "game/obstacles/PatrolObject.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace Level {

namespace {
engine::Json ToJson(const engine::Vector3& v) { return engine::Json::array({v.x, v.y, v.z}); }
}  // namespace

void PatrolObject::Start() {
    engine::Transform* t = transform();
    const float half = pathLength * 0.5f;
    const engine::Vector3 right = t->right();
    patrolStartPoint = t->localPosition() - right * half;
    patrolEndPoint = t->localPosition() + right * half;
}

void PatrolObject::Update() {
    // The negated test also stops a NaN length here, ahead of the division.
    if (!(pathLength > 0)) return;
    // A length of 4 and a speed of 2 add 0.5 per second, so one crossing takes 2 seconds.
    progress += patrolSpeed / pathLength * engine::Time::deltaTime;
    // A progress of 1.25 folds to 0.75, a quarter of the way back.
    const float p = engine::math::PingPong(progress, 1.f);
    engine::Transform* t = transform();
    t->SetLocalPosition(engine::math::Lerp(patrolStartPoint, patrolEndPoint, engine::math::Clamp01(p)));
    if (!rotate) return;
    // Rising share: on the way to the end point.
    const bool towardsEnd = p > engine::math::PingPong(progress - 0.0001f, 1.f);
    t->SetRotation(towardsEnd ? engine::math::Euler(0, 180, 0) : engine::math::Euler(0, 0, 0));
}

void PatrolObject::ExposeState(engine::Json& out) const {
    out["progress"] = progress;
    out["patrolStartPoint"] = ToJson(patrolStartPoint);
    out["patrolEndPoint"] = ToJson(patrolEndPoint);
}

}  // namespace Level
