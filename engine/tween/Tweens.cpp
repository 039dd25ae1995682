/*
 * Turns calls that move, turn, scale, punch or shake a transform into filled-in cores in the
 * current world's tween pool. Every factory ends in Make, straight or through a helper that adds
 * the settings rotations, paths, punches and shakes need. Nothing moves here: a core only
 * describes the change, and the manager plays it during its updates. The functions at the end,
 * which stop or query tweens, look the manager up without demanding one, so they can be called
 * when no world exists.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Random.h"

namespace engine::tweens {

using detail::TweenCore;
using detail::TweenPlug;
using detail::TweenShape;
using detail::TweenValue;

namespace {

// Fills in what the transform tweens have in common. `out` hands back the core so that a helper
// can add its own fields before the first update. Keep only the Tween handle after that, because
// the core goes back to the pool once the tween is dead. Needs a current world, since it goes
// through Get.
Tween Make(Transform* t, TweenPlug plug, TweenValue kind, TweenShape shape, const Vector4& end, float duration,
           TweenCore** out = nullptr) {
    TweenManager& m = TweenManager::Get();
    Tween tw = m.Create(false);
    TweenCore* c = m.Core(tw);
    c->plug = plug;
    c->kind = kind;
    c->shape = shape;
    c->end = end;
    c->duration = duration;
    c->target = static_cast<Object*>(t);
    c->hasTarget = true;  // an absent transform: the tween dies on its first update
    if (out) *out = c;
    return tw;
}

// The two adding modes store `euler` as an amount to blend in and ignore `plug`, using world
// Rotation even for a local call. The other modes keep the caller's plug and store `euler` as the
// angles to end at.
Tween MakeRotate(Transform* t, TweenPlug plug, const Vector3& euler, float duration, RotateMode mode) {
    if (mode == RotateMode::WorldAxisAdd || mode == RotateMode::LocalAxisAdd) {
        TweenCore* c;
        Tween tw = Make(t, TweenPlug::Rotation, TweenValue::Vector3, TweenShape::Blendable, detail::Pack(euler), duration, &c);
        c->rotateMode = mode;
        return tw;
    }
    TweenCore* c;
    Tween tw = Make(t, plug, TweenValue::Vector3, TweenShape::Normal, detail::Pack(euler), duration, &c);
    // The value kind is Vector3 on a rotation plug, so this marks `end` as Euler angles;
    // RotateQuaternion packs a quaternion there instead.
    c->eulerEnd = true;
    c->rotateMode = mode;
    return tw;
}

// `end` stays zero because the waypoints carry the goal. They are copied, so the caller's vector
// may go away after the call. The geometry is not built yet: BuildPath needs a start point, which
// is not read here.
Tween MakePath(Transform* t, TweenPlug plug, const std::vector<Vector3>& waypoints, float duration, PathType type,
               int resolution) {
    TweenCore* c;
    Tween tw = Make(t, plug, TweenValue::Vector3, TweenShape::Path, Vector4(0), duration, &c);
    c->path.type = type;
    // At least one sample per segment: a resolution of 0 or -5 becomes 1.
    c->path.resolution = std::max(1, resolution);
    c->path.waypoints.assign(waypoints.begin(), waypoints.end());
    return tw;
}

// A punch returns to its start, so it has no end value and the push goes into `strength`. `kind`
// describes the tweened value, not `punch`: PunchRotation tweens a quaternion but still passes
// Euler angles in degrees.
Tween MakePunch(Transform* t, TweenPlug plug, TweenValue kind, const Vector3& punch, float duration, int vibrato,
                float elasticity) {
    TweenCore* c;
    Tween tw = Make(t, plug, kind, TweenShape::Punch, Vector4(0), duration, &c);
    c->strength = punch;
    c->vibrato = vibrato;
    c->elasticity = elasticity;
    return tw;
}

Tween MakeShake(Transform* t, TweenPlug plug, TweenValue kind, float duration, const Vector3& strength, int vibrato,
                float randomness, bool fadeOut) {
    TweenCore* c;
    Tween tw = Make(t, plug, kind, TweenShape::Shake, Vector4(0), duration, &c);
    c->strength = strength;
    c->vibrato = vibrato;
    c->randomness = randomness;
    c->fadeOut = fadeOut;
    // Each shake draws its own seed when it is made, so two with equal settings need not follow
    // the same offsets.
    c->seed = Random::NextUInt();
    return tw;
}

}  // namespace

Tween Move(Transform* t, const Vector3& end, float duration) {
    return Make(t, TweenPlug::Position, TweenValue::Vector3, TweenShape::Normal, detail::Pack(end), duration);
}
Tween LocalMove(Transform* t, const Vector3& end, float duration) {
    return Make(t, TweenPlug::LocalPosition, TweenValue::Vector3, TweenShape::Normal, detail::Pack(end), duration);
}
Tween Scale(Transform* t, const Vector3& end, float duration) {
    return Make(t, TweenPlug::Scale, TweenValue::Vector3, TweenShape::Normal, detail::Pack(end), duration);
}
Tween Scale(Transform* t, float end, float duration) { return Scale(t, Vector3(end), duration); }
Tween Rotate(Transform* t, const Vector3& endEuler, float duration, RotateMode mode) {
    return MakeRotate(t, TweenPlug::Rotation, endEuler, duration, mode);
}
Tween LocalRotate(Transform* t, const Vector3& endEuler, float duration, RotateMode mode) {
    // A local rotation cannot add about the world axes, so that mode becomes adding about the
    // object's own. MakeRotate then takes its adding branch and drops the LocalRotation plug
    // passed below.
    if (mode == RotateMode::WorldAxisAdd) mode = RotateMode::LocalAxisAdd;
    return MakeRotate(t, TweenPlug::LocalRotation, endEuler, duration, mode);
}
Tween RotateQuaternion(Transform* t, const Quaternion& end, float duration) {
    return Make(t, TweenPlug::Rotation, TweenValue::Quaternion, TweenShape::Normal, detail::Pack(end), duration);
}
Tween LocalRotateQuaternion(Transform* t, const Quaternion& end, float duration) {
    return Make(t, TweenPlug::LocalRotation, TweenValue::Quaternion, TweenShape::Normal, detail::Pack(end), duration);
}

Tween BlendableMoveBy(Transform* t, const Vector3& by, float duration) {
    return Make(t, TweenPlug::Position, TweenValue::Vector3, TweenShape::Blendable, detail::Pack(by), duration);
}
Tween BlendableLocalMoveBy(Transform* t, const Vector3& by, float duration) {
    return Make(t, TweenPlug::LocalPosition, TweenValue::Vector3, TweenShape::Blendable, detail::Pack(by), duration);
}
Tween BlendableScaleBy(Transform* t, const Vector3& by, float duration) {
    return Make(t, TweenPlug::Scale, TweenValue::Vector3, TweenShape::Blendable, detail::Pack(by), duration);
}
Tween BlendableRotateBy(Transform* t, const Vector3& byEuler, float duration, RotateMode mode) {
    // An end-angle mode would make MakeRotate treat `byEuler` as the rotation to end at, so
    // anything but LocalAxisAdd becomes WorldAxisAdd. A call with Fast and (0, 90, 0) therefore
    // adds 90 degrees about the world Y axis.
    if (mode != RotateMode::LocalAxisAdd) mode = RotateMode::WorldAxisAdd;
    return MakeRotate(t, TweenPlug::Rotation, byEuler, duration, mode);
}
Tween BlendableLocalRotateBy(Transform* t, const Vector3& byEuler, float duration) {
    // Gives the same tween as BlendableRotateBy with LocalAxisAdd.
    return MakeRotate(t, TweenPlug::Rotation, byEuler, duration, RotateMode::LocalAxisAdd);
}

Tween Path(Transform* t, const std::vector<Vector3>& waypoints, float duration, PathType type, int resolution) {
    return MakePath(t, TweenPlug::Position, waypoints, duration, type, resolution);
}
Tween LocalPath(Transform* t, const std::vector<Vector3>& waypoints, float duration, PathType type, int resolution) {
    return MakePath(t, TweenPlug::LocalPosition, waypoints, duration, type, resolution);
}

Tween PunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return MakePunch(t, TweenPlug::LocalPosition, TweenValue::Vector3, punch, duration, vibrato, elasticity);
}
Tween PunchRotation(Transform* t, const Vector3& punchEuler, float duration, int vibrato, float elasticity) {
    return MakePunch(t, TweenPlug::LocalRotation, TweenValue::Quaternion, punchEuler, duration, vibrato, elasticity);
}
Tween PunchScale(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return MakePunch(t, TweenPlug::Scale, TweenValue::Vector3, punch, duration, vibrato, elasticity);
}

Tween ShakePosition(Transform* t, float duration, const Vector3& strength, int vibrato, float randomness, bool fadeOut) {
    return MakeShake(t, TweenPlug::LocalPosition, TweenValue::Vector3, duration, strength, vibrato, randomness, fadeOut);
}
Tween ShakeRotation(Transform* t, float duration, const Vector3& strength, int vibrato, float randomness, bool fadeOut) {
    return MakeShake(t, TweenPlug::LocalRotation, TweenValue::Quaternion, duration, strength, vibrato, randomness, fadeOut);
}
Tween ShakeScale(Transform* t, float duration, const Vector3& strength, int vibrato, float randomness, bool fadeOut) {
    return MakeShake(t, TweenPlug::Scale, TweenValue::Vector3, duration, strength, vibrato, randomness, fadeOut);
}

int Kill(const Object* target, bool complete) {
    // Find rather than Get: without a world, or before its first tween, there is nothing to stop
    // and the answer is 0.
    TweenManager* m = TweenManager::Find();
    return m ? m->KillTweensOf(target, complete) : 0;
}
int KillAll(bool complete) {
    TweenManager* m = TweenManager::Find();
    return m ? m->KillAll(complete) : 0;
}
bool IsTweening(const Object* target) {
    TweenManager* m = TweenManager::Find();
    return m && m->IsTweening(target);
}

}  // namespace engine::tweens
