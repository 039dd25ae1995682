#pragma once
// The pooled state behind a Tween handle. Internal to engine/tween.
#include <cmath>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

namespace engine::detail {

// What kind of value a tween interpolates; values travel as a Vector4.
enum class TweenValue : uint8_t { Float, Int, Vector2, Vector3, Color, Quaternion };

// Where the value is read and written.
enum class TweenPlug : uint8_t {
    Accessor,        // a getter and setter given by the caller
    Position,        // transform values
    LocalPosition,
    Scale,
    Rotation,        // Quaternion slerp, or Vector3 Euler angles (per `kind`)
    LocalRotation,
};

// How the value at time t is formed.
enum class TweenShape : uint8_t { Normal, Blendable, Punch, Shake, Path };

inline Vector4 Pack(float v) { return {v, 0, 0, 0}; }
inline Vector4 Pack(int v) { return {static_cast<float>(v), 0, 0, 0}; }
inline Vector4 Pack(const Vector2& v) { return {v.x, v.y, 0, 0}; }
inline Vector4 Pack(const Vector3& v) { return {v.x, v.y, v.z, 0}; }
inline Vector4 Pack(const Color& c) { return {c.r, c.g, c.b, c.a}; }
inline Vector4 Pack(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

template <typename T>
T Unpack(const Vector4& v) {
    if constexpr (std::is_same_v<T, float>) return v.x;
    else if constexpr (std::is_same_v<T, int>) return static_cast<int>(std::lround(v.x));
    else if constexpr (std::is_same_v<T, Vector2>) return Vector2(v.x, v.y);
    else if constexpr (std::is_same_v<T, Vector3>) return Vector3(v.x, v.y, v.z);
    else if constexpr (std::is_same_v<T, Color>) return Color(v.x, v.y, v.z, v.w);
    else return Quaternion(v.w, v.x, v.y, v.z);
}

template <typename T>
constexpr TweenValue ValueKindOf() {
    if constexpr (std::is_same_v<T, float>) return TweenValue::Float;
    else if constexpr (std::is_same_v<T, int>) return TweenValue::Int;
    else if constexpr (std::is_same_v<T, Vector2>) return TweenValue::Vector2;
    else if constexpr (std::is_same_v<T, Vector3>) return TweenValue::Vector3;
    else if constexpr (std::is_same_v<T, Color>) return TweenValue::Color;
    else {
        static_assert(std::is_same_v<T, Quaternion>, "tweens animate float, int, Vector2, Vector3, Color or Quaternion");
        return TweenValue::Quaternion;
    }
}

// Type-erased getter and setter, stored inside the tween when small enough.
struct AccessorBase {
    virtual ~AccessorBase() = default;
    virtual Vector4 Get() = 0;
    virtual void Set(const Vector4& v) = 0;
};

template <typename T, typename G, typename S>
struct Accessor final : AccessorBase {
    G get;
    S set;
    Accessor(G g, S s) : get(std::move(g)), set(std::move(s)) {}
    Vector4 Get() override { return Pack(static_cast<T>(get())); }
    void Set(const Vector4& v) override { set(Unpack<T>(v)); }
};

// Getter and setter taking the target object, called only while it lives.
template <typename T, typename O, typename G, typename S>
struct TargetAccessor final : AccessorBase {
    Ref<O> target;
    G get;
    S set;
    TargetAccessor(Ref<O> t, G g, S s) : target(t), get(std::move(g)), set(std::move(s)) {}
    Vector4 Get() override {
        O* o = target.Get();
        return o ? Pack(static_cast<T>(get(o))) : Vector4(0);
    }
    void Set(const Vector4& v) override {
        if (O* o = target.Get()) set(o, Unpack<T>(v));
    }
};

struct PathData {
    PathType type = PathType::Linear;
    int resolution = 10;
    std::vector<Vector3> waypoints;  // as given
    std::vector<Vector3> points;     // with the start point in front
    std::vector<float> lengths;      // cumulative length at each sample
    float length = 0;
    bool lookAt = false;
    float lookAhead = 0;
    Vector3 up{0, 1, 0};
};

// How an entry went into a sequence. The timeline is laid out again from
// these whenever an entry's length changes (a speed-based tween learns its
// length only when the sequence reaches it), so each entry keeps its place
// relative to the others rather than a fixed time.
enum class SequencePlace : uint8_t {
    At,               // at `at` seconds
    Append,           // at the end of what was placed before it
    Join,             // with the last tween placed before it
    Prepend,          // at 0; what was placed before it moves later by its length
    AppendInterval,   // `at` seconds of nothing at the end
    PrependInterval,  // `at` seconds of nothing at the start
};

struct SequenceItem {
    uint32_t index = 0;  // tween core, 0 for a callback or an interval
    uint32_t generation = 0;
    float start = 0;
    float end = 0;
    std::function<void()> callback;
    SequencePlace place = SequencePlace::At;
    float at = 0;      // the time given to Insert, or the interval's seconds
    float gap = 0;     // the tween's own delay, kept as a gap before it
    float length = 0;  // the tween's length when last laid out
};

struct TweenCore {
    uint32_t generation = 1;
    bool used = false;
    bool killed = false;
    bool isSequence = false;
    bool nested = false;
    bool playing = true;
    bool startupDone = false;
    bool delayComplete = false;
    bool startFired = false;
    bool complete = false;
    bool autoKill = true;
    bool unscaled = false;
    bool speedBased = false;
    bool relative = false;
    bool hasTarget = false;

    float duration = 0;  // of one loop (a speed until startup when speedBased)
    float delay = 0;
    float elapsedDelay = 0;
    float elapsed = 0;   // position in the whole timeline
    int loops = 1;
    int completedLoops = 0;
    LoopType loopType = LoopType::Restart;

    Ease ease = Ease::OutQuad;
    float overshoot = kDefaultOvershoot;
    float period = 0;
    EaseFunction customEase;

    Ref<Object> target;
    TweenPlug plug = TweenPlug::Accessor;
    TweenValue kind = TweenValue::Float;
    TweenShape shape = TweenShape::Normal;
    RotateMode rotateMode = RotateMode::Fast;
    Vector4 start{0}, end{0}, change{0}, lastBlend{0};
    bool eulerEnd = false;  // rotation given as Euler angles (shortest way or as given, per rotateMode)

    // punch and shake
    Vector3 strength{0};
    int vibrato = 10;
    float elasticity = 1;
    float randomness = 90;
    bool fadeOut = true;
    uint32_t seed = 0;

    PathData path;

    std::function<void()> onStart, onPlay, onUpdate, onStepComplete, onComplete, onKill;

    // sequences
    std::vector<SequenceItem> items;  // in the order they were placed
    std::vector<uint32_t> order;      // positions in `items`, in the order they are played
    uint32_t layoutVersion = 0;       // grows each time the timeline is laid out again
    float lastInsert = 0;
    float lastSeqTime = -1;  // child time last rendered, -1 before the first
    int lastLoop = 0;
    uint32_t parent = 0;
    uint32_t self = 0;  // own index in the pool

    // the accessor, inline when it fits
    alignas(std::max_align_t) unsigned char box[96];
    AccessorBase* accessor = nullptr;
    bool boxed = false;

    template <typename A, typename... Args>
    void EmplaceAccessor(Args&&... args) {
        DropAccessor();
        if constexpr (sizeof(A) <= sizeof(box) && alignof(A) <= alignof(std::max_align_t)) {
            accessor = new (box) A(std::forward<Args>(args)...);
            boxed = true;
        } else {
            accessor = new A(std::forward<Args>(args)...);
            boxed = false;
        }
    }
    void DropAccessor() {
        if (!accessor) return;
        if (boxed)
            accessor->~AccessorBase();
        else
            delete accessor;
        accessor = nullptr;
    }
    ~TweenCore() { DropAccessor(); }
};

}  // namespace engine::detail
