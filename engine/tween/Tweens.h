#pragma once
// Ready-made tweens. Each returns a playing Tween (Tween.h) to configure.
//
// Any value through a getter and a setter (float, int, Vector2, Vector3,
// Color, Quaternion; quaternions turn the shortest way):
//
//     tweens::To([&] { return volume; }, [&](float v) { volume = v; }, 0.f, 1.5f);
//
// With a target object, the accessors receive it and are only called while it
// lives; the tween dies quietly with it and tweens::Kill(target) reaches it.
// This is the form for UI and material properties:
//
//     tweens::To(Ref<Light>(lamp), [](Light* l) { return l->intensity; },
//                [](Light* l, float v) { l->intensity = v; }, 2.f, 0.3f);
//
// Transform tweens have the transform as target. Durations are seconds (or a
// speed with SetSpeedBased); angles are degrees.
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace engine::tweens {

// ---- any value -----------------------------------------------------------------

template <typename T, typename G, typename S>
Tween To(G getter, S setter, T endValue, float duration) {
    TweenManager& m = TweenManager::Get();
    Tween t = m.Create(false);
    detail::TweenCore* c = m.Core(t);
    c->kind = detail::ValueKindOf<T>();
    c->end = detail::Pack(endValue);
    c->duration = duration;
    c->EmplaceAccessor<detail::Accessor<T, G, S>>(std::move(getter), std::move(setter));
    return t;
}

template <typename T, typename O, typename G, typename S>
Tween To(const Ref<O>& target, G getter, S setter, T endValue, float duration) {
    TweenManager& m = TweenManager::Get();
    Tween t = m.Create(false);
    detail::TweenCore* c = m.Core(t);
    c->kind = detail::ValueKindOf<T>();
    c->end = detail::Pack(endValue);
    c->duration = duration;
    c->target = Ref<Object>(target);
    c->hasTarget = true;
    c->EmplaceAccessor<detail::TargetAccessor<T, O, G, S>>(target, std::move(getter), std::move(setter));
    return t;
}
template <typename T, typename O, typename G, typename S>
    requires std::is_base_of_v<Object, O>
Tween To(O* target, G getter, S setter, T endValue, float duration) {
    return To(Ref<O>(target), std::move(getter), std::move(setter), endValue, duration);
}

// Opacity (a canvas group's alpha, an image's colour alpha...) and fill
// amount are float tweens; these names read better at the call site.
template <typename... A>
Tween Fade(A&&... args) {
    return To(std::forward<A>(args)...);
}
template <typename... A>
Tween FillAmount(A&&... args) {
    return To(std::forward<A>(args)...);
}

namespace detail_counter {
template <typename W>
struct Counter {
    int current;
    W write;
    int Get() const { return current; }
    void Set(int v) {
        current = v;
        write(v);
    }
};
}  // namespace detail_counter

// Counts whole numbers from `from` to `to`, handing each value to `write`
// (for a text label: write the number). Starts by writing `from`.
template <typename W>
Tween Counter(int from, int to, float duration, W write) {
    auto state = std::make_shared<detail_counter::Counter<W>>(detail_counter::Counter<W>{from, std::move(write)});
    state->Set(from);
    return To([state] { return state->Get(); }, [state](int v) { state->Set(v); }, to, duration);
}
// The same on a target object: write(target, value), only while it lives.
template <typename O, typename W>
Tween Counter(const Ref<O>& target, int from, int to, float duration, W write) {
    if (O* o = target.Get()) write(o, from);
    auto current = std::make_shared<int>(from);
    return To(
        target, [current](O*) { return *current; },
        [current, write](O* o, int v) {
            *current = v;
            write(o, v);
        },
        to, duration);
}

// ---- transforms ------------------------------------------------------------------

Tween Move(Transform* t, const Vector3& end, float duration);       // world position
Tween LocalMove(Transform* t, const Vector3& end, float duration);  // local position
Tween Scale(Transform* t, const Vector3& end, float duration);      // local scale
Tween Scale(Transform* t, float end, float duration);
// World rotation to Euler angles (Fast: the shortest way).
Tween Rotate(Transform* t, const Vector3& endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform* t, const Vector3& endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween RotateQuaternion(Transform* t, const Quaternion& end, float duration);
Tween LocalRotateQuaternion(Transform* t, const Quaternion& end, float duration);

// Blendable: add `by` over the duration; several on one object add up.
Tween BlendableMoveBy(Transform* t, const Vector3& by, float duration);
Tween BlendableLocalMoveBy(Transform* t, const Vector3& by, float duration);
Tween BlendableScaleBy(Transform* t, const Vector3& by, float duration);
// Euler angles added about the world axes (WorldAxisAdd) or the object's own (LocalAxisAdd).
Tween BlendableRotateBy(Transform* t, const Vector3& byEuler, float duration,
                        RotateMode mode = RotateMode::WorldAxisAdd);
Tween BlendableLocalRotateBy(Transform* t, const Vector3& byEuler, float duration);

// Along a path from where the object is, through `waypoints` (see PathType).
// resolution: samples per segment used to measure the path.
Tween Path(Transform* t, const std::vector<Vector3>& waypoints, float duration, PathType type = PathType::Linear,
           int resolution = 10);
Tween LocalPath(Transform* t, const std::vector<Vector3>& waypoints, float duration, PathType type = PathType::Linear,
                int resolution = 10);

// Punch: pushed by `punch` and springing back to the start, `vibrato` swings,
// each back swing `elasticity` (0..1) of the forward one. Local values.
Tween PunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchRotation(Transform* t, const Vector3& punchEuler, float duration, int vibrato = 10, float elasticity = 1);
Tween PunchScale(Transform* t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1);

// Shake: random offsets up to `strength`, about `vibrato` per second,
// randomness 0..180, shrinking to nothing when fadeOut. Local values; ends
// where it began.
Tween ShakePosition(Transform* t, float duration, const Vector3& strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
Tween ShakeRotation(Transform* t, float duration, const Vector3& strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
Tween ShakeScale(Transform* t, float duration, const Vector3& strength, int vibrato = 10, float randomness = 90,
                 bool fadeOut = true);

// ---- by target -------------------------------------------------------------------

// Kills every tween of `target` (a game object also reaches its components'
// tweens, its transform's among them); complete = jump each to its end first.
int Kill(const Object* target, bool complete = false);
int KillAll(bool complete = false);
bool IsTweening(const Object* target);

}  // namespace engine::tweens
