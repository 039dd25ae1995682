/*
 * Keeps the pool of tween states for a World and moves them once a frame. Update walks the active
 * list, Advance deals with delay and start, GotoFull turns timeline time into a loop and a
 * position, and Apply eases that and writes the value. A sequence takes the same road but drives
 * its children through RenderChildren and ChildGoto, so Update passes over nested tweens. Kill
 * only marks and queues a state; Flush recycles it after the walk, because callbacks further up
 * the stack may still hold a reference to it.
 */
#include "engine/tween/TweenManager.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

using detail::TweenCore;
using detail::TweenPlug;
using detail::TweenShape;
using detail::TweenValue;

namespace {

// No finite time reaches this total, so endless loops of non-zero length never complete.
constexpr float kInfinite = std::numeric_limits<float>::infinity();
// Frame deltas add up slightly short of round figures (50 x 0.02f < 1): a
// tween this close to a loop's end has reached it.
constexpr float kSlack = 1e-5f;
// Times a sequence works its place out again in one go after children
// learned their lengths (see GotoSequence).
constexpr int kMaxRelayoutPasses = 64;

// A punch: `vibrato` swings that shrink to nothing; the back swings reach
// `elasticity` of the forward ones. 0 at both ends.
float PunchCurve(float t, int vibrato, float elasticity) {
    int n = vibrato < 1 ? 1 : vibrato;
    float x = math::Clamp01(t) * static_cast<float>(n);
    // t = 1 gives x = n, so the last swing is kept, with local = 1 where the sine is back at about
    // 0.
    int i = std::min(static_cast<int>(x), n - 1);
    float local = x - static_cast<float>(i);
    // With vibrato 4 the swings peak at 1, 0.75, 0.5 and 0.25. With elasticity 0.5 the second one
    // reaches -0.375.
    float amplitude = 1.f - static_cast<float>(i) / static_cast<float>(n);
    float sign = (i % 2 == 0) ? 1.f : -math::Clamp01(elasticity);
    return sign * amplitude * std::sin(math::PI * local);
}

// Mixes the bits in a fixed way: the same input gives the same output, so a shake retraces its
// path when it is rewound or jumped. Unsigned overflow wraps, which the mixing relies on.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

float HashUnit(uint32_t seed, uint32_t k, uint32_t axis) {  // -1..1
    // Keeps 24 bits, which a float holds exactly: 0 maps to -1 and 0xFFFFFF to 16777215 /
    // 8388607.5 - 1 = 1.
    return static_cast<float>(Hash(seed ^ (k * 0x9E3779B9U) ^ (axis * 0x85EBCA6BU)) & 0xFFFFFF) / 8388607.5f - 1.f;
}

// A shake: jumps between points placed about `vibrato` times a second (at
// least one), alternating sides, scattered by `randomness` (0..180 degrees of
// freedom), shrinking towards the end when `fadeOut`. Starts and ends at 0.
Vector3 ShakeOffset(float t, float duration, const Vector3& strength, int vibrato, float randomness, bool fadeOut,
                    uint32_t seed) {
    // Vibrato 10 over 0.5 s gives 5 steps with 4 points between the two ends. At least 2 steps are
    // needed to have any point that is not 0.
    int n = std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato) * std::max(duration, 0.f))));
    float x = math::Clamp01(t) * static_cast<float>(n);
    int i = std::min(static_cast<int>(x), n - 1);
    float f = x - static_cast<float>(i);
    float r = math::Clamp(randomness, 0.f, 180.f) / 180.f;
    auto point = [&](int k) -> Vector3 {
        if (k <= 0 || k >= n) return Vector3(0);
        float side = (k % 2 == 0) ? -1.f : 1.f;
        Vector3 jitter(HashUnit(seed, k, 0), HashUnit(seed, k, 1), HashUnit(seed, k, 2));
        // Randomness 0 swings by plus and minus the full strength on all axes together, 180 leaves
        // only the jitter, and 90 mixes the two half and half.
        Vector3 dir = Vector3(side) * (1.f - r) + jitter * r;
        float fade = fadeOut ? 1.f - static_cast<float>(k) / static_cast<float>(n) : 1.f;
        return dir * strength * fade;
    };
    return math::LerpUnclamped(point(i), point(i + 1), f);
}

// Measures only the components the kind uses, as the distance that a speed is divided into.
float VecLength(const Vector4& v, TweenValue kind) {
    switch (kind) {
        case TweenValue::Float:
        case TweenValue::Int: return std::abs(v.x);
        case TweenValue::Vector2: return std::sqrt(v.x * v.x + v.y * v.y);
        case TweenValue::Vector3: return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        default: return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w);
    }
}

Quaternion Q(const Vector4& v) { return detail::Unpack<Quaternion>(v); }
Vector3 V3(const Vector4& v) { return Vector3(v.x, v.y, v.z); }

}  // namespace

// ---- the service ------------------------------------------------------------

TweenManager::TweenManager(World& world) : world_(world) {
    cores_.emplace_back();  // index 0 names no tween
    system_ = world_.AddSystem(Stage::Tweens, [this] { Update(); });
}

// The system's function holds this manager's pointer, so it must be gone before the manager is.
TweenManager::~TweenManager() { world_.RemoveSystem(system_); }

TweenManager& TweenManager::Get() {
    World* w = World::Current();
    if (!w) throw std::logic_error("tweens need a current engine::World");
    return w->Service<TweenManager>();
}

// Null without a current World, where Get throws. Handles use this one so that their calls quietly
// do nothing.
TweenManager* TweenManager::Find() {
    World* w = World::Current();
    return w ? w->FindService<TweenManager>() : nullptr;
}

// Takes a freed slot before growing the pool. A reused state still holds its last tween's plain
// fields, so they are reset here, while Recycle has emptied callbacks, lists and accessor. A new
// field in TweenCore needs a place in one of the two. The generation is deliberately not reset:
// Kill raised it, and that is what makes handles to the slot's previous tween fail.
Tween TweenManager::Create(bool sequence) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(cores_.size());
        cores_.push_back(std::make_unique<TweenCore>());
    }
    TweenCore& c = *cores_[index];
    c.used = true;
    c.killed = c.nested = c.startupDone = c.delayComplete = c.startFired = c.complete = false;
    c.unscaled = c.speedBased = c.relative = c.hasTarget = c.eulerEnd = false;
    c.playing = c.autoKill = true;
    c.isSequence = sequence;
    c.duration = c.delay = c.elapsedDelay = c.elapsed = 0;
    c.loops = 1;
    c.completedLoops = 0;
    c.loopType = LoopType::Restart;
    c.ease = sequence ? Ease::Linear : Ease::OutQuad;
    c.overshoot = kDefaultOvershoot;
    c.period = 0;
    c.plug = TweenPlug::Accessor;
    c.kind = TweenValue::Float;
    c.shape = TweenShape::Normal;
    c.rotateMode = RotateMode::Fast;
    c.start = c.end = c.change = c.lastBlend = Vector4(0);
    c.strength = Vector3(0);
    c.vibrato = 10;
    c.elasticity = 1;
    c.randomness = 90;
    c.fadeOut = true;
    c.seed = 0;
    c.path.type = PathType::Linear;
    c.path.resolution = 10;
    c.path.lookAt = false;
    c.path.lookAhead = 0;
    c.path.up = Vector3(0, 1, 0);
    c.path.length = 0;
    c.lastInsert = 0;
    c.lastSeqTime = -1;
    c.lastLoop = 0;
    c.parent = 0;
    // Kill queues the state by this index. A tween made during Update goes to pending_, so the
    // walk over active_ does not grow and the new tween first moves in the next frame.
    c.self = index;
    (updating_ ? pending_ : active_).push_back(index);
    ++activeCount_;
    return Tween(index, c.generation);
}

// A handle with index 5 and generation 1 stops matching once that tween is killed and the slot
// moves to generation 2, even after a new tween has taken the slot.
TweenCore* TweenManager::Core(uint32_t index, uint32_t generation) {
    if (index == 0 || index >= cores_.size()) return nullptr;
    TweenCore* c = cores_[index].get();
    return c->used && !c->killed && c->generation == generation ? c : nullptr;
}

void TweenManager::Fire(TweenCore& c, std::function<void()>& fn, const char* what) {
    if (!fn) return;
    // Moved out while it runs, so the callback may replace itself safely.
    std::function<void()> call = std::move(fn);
    // A moved-from std::function may hold anything, so it is emptied explicitly. The test after
    // the call then shows whether the callback set a new one. While it runs, the same event on
    // this tween finds nothing to call, so it cannot recurse into itself.
    fn = nullptr;
    world_.Invoke(c.target.Get(), what, call);
    if (!fn) fn = std::move(call);
}

// A tween that was never given a target counts as alive.
bool TweenManager::TargetAlive(const TweenCore& c) const { return !c.hasTarget || c.target.Get() != nullptr; }

// -1 stands for endless. Before Startup the duration of a speed-based tween is still a speed, so
// the product is not yet a time; PlacedLength checks for that.
float TweenManager::FullDuration(const TweenCore& c) const {
    if (c.loops < 0) return -1;
    return c.duration * static_cast<float>(c.loops);
}

float TweenManager::EaseAt(const TweenCore& c, float t) const {
    return c.customEase ? c.customEase(t) : Evaluate(c.ease, t, c.overshoot, c.period);
}

// ---- reading and writing the animated value ----------------------------------

Vector4 TweenManager::Read(TweenCore& c) {
    if (c.plug == TweenPlug::Accessor) return c.accessor ? c.accessor->Get() : Vector4(0);
    auto* t = static_cast<Transform*>(c.target.Get());
    if (!t) return Vector4(0);
    switch (c.plug) {
        case TweenPlug::Position: return detail::Pack(t->position());
        case TweenPlug::LocalPosition: return detail::Pack(t->localPosition());
        case TweenPlug::Scale: return detail::Pack(t->localScale());
        case TweenPlug::Rotation:
            // kind decides between a quaternion and Euler angles, so it must be settled before a
            // rotation is read.
            return c.kind == TweenValue::Quaternion ? detail::Pack(t->rotation()) : detail::Pack(t->eulerAngles());
        case TweenPlug::LocalRotation:
            return c.kind == TweenValue::Quaternion ? detail::Pack(t->localRotation())
                                                    : detail::Pack(t->localEulerAngles());
        default: return Vector4(0);
    }
}

void TweenManager::Write(TweenCore& c, const Vector4& v) {
    if (c.plug == TweenPlug::Accessor) {
        if (c.accessor) c.accessor->Set(v);
        return;
    }
    auto* t = static_cast<Transform*>(c.target.Get());
    if (!t) return;
    switch (c.plug) {
        case TweenPlug::Position: t->SetPosition(V3(v)); break;
        case TweenPlug::LocalPosition: t->SetLocalPosition(V3(v)); break;
        case TweenPlug::Scale: t->SetLocalScale(V3(v)); break;
        case TweenPlug::Rotation:
            // Interpolated and multiplied quaternions can drift from unit length, so they are
            // normalized before they reach the transform.
            t->SetRotation(c.kind == TweenValue::Quaternion ? glm::normalize(Q(v)) : math::Euler(V3(v)));
            break;
        case TweenPlug::LocalRotation:
            t->SetLocalRotation(c.kind == TweenValue::Quaternion ? glm::normalize(Q(v)) : math::Euler(V3(v)));
            break;
        default: break;
    }
}

// ---- start values -----------------------------------------------------------------

void TweenManager::StartupIfNeeded(TweenCore& c) {
    // A sequence has no value of its own to read; its children start up as they are reached.
    if (!c.startupDone && !c.isSequence) Startup(c);
}

// Reads the start value and settles end, change and duration from it. It must run once per tween:
// a second run would add a relative offset again and take the duration, by then in seconds, for a
// speed. StartupIfNeeded and From check startupDone for this reason.
void TweenManager::Startup(TweenCore& c) {
    c.startupDone = true;
    bool isRotation = c.plug == TweenPlug::Rotation || c.plug == TweenPlug::LocalRotation;
    switch (c.shape) {
        case TweenShape::Normal:
            if (isRotation && c.eulerEnd) {
                // Shortest way unless told to turn through the angles as given.
                bool euler = c.relative || c.rotateMode != RotateMode::Fast;
                // Set before Read, which returns angles or a quaternion depending on it.
                c.kind = euler ? TweenValue::Vector3 : TweenValue::Quaternion;
                // Kept apart because c.end is overwritten below. A relative turn of (0, 30, 0)
                // from (0, 90, 0) ends at (0, 120, 0).
                Vector3 e = V3(c.end);
                c.start = Read(c);
                if (euler)
                    c.end = detail::Pack(c.relative ? V3(c.start) + e : e);
                else
                    c.end = detail::Pack(math::Euler(e));
            } else {
                c.start = Read(c);
                if (c.relative) {
                    if (c.kind == TweenValue::Quaternion)
                        c.end = detail::Pack(Q(c.start) * Q(c.end));
                    else
                        c.end = c.start + c.end;
                }
            }
            c.change = c.end - c.start;
            break;
        case TweenShape::Blendable:
            // No start value is read: only differences are written later, so several such tweens
            // can add to the same value at once.
            c.change = c.end;  // the end value is the amount to add
            c.lastBlend = Vector4(0);
            break;
        case TweenShape::Punch:
        case TweenShape::Shake:
            c.start = Read(c);
            break;
        case TweenShape::Path:
            c.start = Read(c);
            // The current value becomes the first point, so the path begins where the object is
            // when the tween starts.
            detail::BuildPath(c.path, V3(c.start));
            break;
    }
    // Punch and shake have no distance to cover: their duration stays a time.
    if (c.speedBased && c.shape != TweenShape::Punch && c.shape != TweenShape::Shake) {
        float distance = 0;
        switch (c.shape) {
            case TweenShape::Normal:
                distance = c.kind == TweenValue::Quaternion ? math::Angle(Q(c.start), Q(c.end)) : VecLength(c.change, c.kind);
                break;
            case TweenShape::Blendable: distance = VecLength(c.change, c.kind); break;
            case TweenShape::Path: distance = c.path.length; break;
            default: break;
        }
        float speed = c.duration;
        // 6 units at speed 2 take 3 s. A speed of 0 or less gives 0 s, and GotoFull then goes
        // straight to the end.
        c.duration = speed > 0 ? distance / speed : 0;
    }
}

// Swaps the ends: the given value becomes the start and the current one the end. It runs Startup
// now rather than after the delay, so SetRelative and SetSpeedBased have to be called before it. A
// tween that has started, a sequence and the other shapes are left as they are.
void TweenManager::From(TweenCore& c, bool isRelative) {
    if (c.isSequence || c.shape != TweenShape::Normal || c.startFired) return;
    bool speed = c.speedBased;
    // Both flags are off while Startup runs, so it neither adds the offset to the end value nor
    // turns the speed into seconds. Both are dealt with below and stay off afterwards.
    c.speedBased = false;
    bool rel = c.relative;
    c.relative = false;
    Vector4 given = c.end;
    if (!c.startupDone) Startup(c);  // reads the current value (and the kind for rotations)
    Vector4 current = c.start;
    Vector4 from;
    if (c.kind == TweenValue::Quaternion && c.eulerEnd)
        from = c.end;  // the Euler end was turned into a rotation already
    else if (c.kind == TweenValue::Vector3 && c.eulerEnd)
        from = (isRelative || rel) ? current + given : given;
    else if (c.kind == TweenValue::Quaternion)
        from = (isRelative || rel) ? detail::Pack(Q(current) * Q(given)) : given;
    else
        from = (isRelative || rel) ? current + given : given;
    // For a float now at 5 and a given value of 2, it runs from 2 to 5. If relative, it runs from
    // 7 to 5.
    c.start = from;
    c.end = current;
    c.change = c.end - c.start;
    if (speed) {
        float distance = c.kind == TweenValue::Quaternion ? math::Angle(Q(c.start), Q(c.end)) : VecLength(c.change, c.kind);
        // duration still holds the speed here, as Startup was kept from converting it.
        c.duration = c.duration > 0 ? distance / c.duration : 0;
    }
    Apply(c, 0, 0);  // jumps to the from value at once
}

// ---- the value at a point of a loop ---------------------------------------------

void TweenManager::Apply(TweenCore& c, int loopIndex, float t) {
    // Odd Yoyo loops reverse the time before easing, so the way back mirrors the way out: at t =
    // 0.25 the ease is taken at 0.75.
    bool backwards = c.loopType == LoopType::Yoyo && (loopIndex % 2 == 1);
    float e = EaseAt(c, backwards ? 1 - t : t);
    float inc = c.loopType == LoopType::Incremental ? static_cast<float>(loopIndex) : 0.f;
    bool isRotation = c.plug == TweenPlug::Rotation || c.plug == TweenPlug::LocalRotation;
    switch (c.shape) {
        case TweenShape::Normal:
            if (c.kind == TweenValue::Quaternion) {
                Quaternion q = math::SlerpUnclamped(Q(c.start), Q(c.end), e);
                if (inc > 0) {  // each loop turns on from where the last one ended
                    // The turn from start to end, applied once for each finished loop.
                    Quaternion step = Q(c.end) * glm::inverse(Q(c.start));
                    for (int i = 0; i < loopIndex; ++i) q = step * q;
                }
                Write(c, detail::Pack(q));
            } else {
                // With start 0, change 2 and an ease value of 0.5, the fourth Incremental loop
                // (index 3) writes 2 * 3.5 = 7.
                Write(c, c.start + c.change * (e + inc));
            }
            break;
        case TweenShape::Blendable: {
            Vector4 now = c.change * (e + inc);
            Vector4 diff = now - c.lastBlend;
            Vector4 before = c.lastBlend;
            // lastBlend is what this tween has added so far. Only the difference is written, so
            // changes made by others survive: with a change of 10, going from 0.2 to 0.3 adds 1.
            c.lastBlend = now;
            if (isRotation) {
                auto* tr = static_cast<Transform*>(c.target.Get());
                if (!tr) break;
                // The rotation that leads from the last blend to the new one: undo the old, then
                // apply the new.
                Quaternion q = math::Euler(V3(now)) * glm::inverse(math::Euler(V3(before)));
                // Multiplying on the right turns about the object's own axes, on the left about
                // the world's.
                if (c.rotateMode == RotateMode::LocalAxisAdd)
                    tr->SetLocalRotation(glm::normalize(tr->localRotation() * q));
                else
                    tr->SetRotation(glm::normalize(q * tr->rotation()));
            } else {
                Write(c, Read(c) + diff);
            }
            break;
        }
        case TweenShape::Punch: {
            // The ease bends time here, not the size of the swing. With an ease that ends at 1 the
            // offset ends at about 0, which puts the value back where it started.
            Vector3 offset = c.strength * PunchCurve(e, c.vibrato, c.elasticity);
            if (isRotation)
                Write(c, detail::Pack(Q(c.start) * math::Euler(offset)));
            else
                Write(c, c.start + detail::Pack(offset));
            break;
        }
        case TweenShape::Shake: {
            Vector3 offset = ShakeOffset(e, c.duration, c.strength, c.vibrato, c.randomness, c.fadeOut, c.seed);
            if (isRotation)
                Write(c, detail::Pack(Q(c.start) * math::Euler(offset)));
            else
                Write(c, c.start + detail::Pack(offset));
            break;
        }
        case TweenShape::Path: {
            Vector3 p = detail::PathPoint(c.path, e);
            Write(c, detail::Pack(p));
            if (c.path.lookAt) {
                auto* tr = static_cast<Transform*>(c.target.Get());
                if (!tr) break;
                // A direction needs two distinct points, so even a lookAhead of 0 looks a
                // thousandth of the path ahead.
                float ahead = std::max(c.path.lookAhead, 1e-3f);
                // Near the end nothing lies far enough ahead, so the direction comes from a point
                // behind. With e = 0.95 and ahead = 0.1, it runs from the point at 0.85 to this
                // one.
                Vector3 dir = e + ahead <= 1.f ? detail::PathPoint(c.path, e + ahead) - p
                                               : p - detail::PathPoint(c.path, std::max(0.f, e - ahead));
                // Coinciding points give no direction, and the rotation is then left as it was.
                if (math::SqrMagnitude(dir) > 1e-12f) {
                    Quaternion look = math::LookRotation(dir, c.path.up);
                    // A path followed in local positions yields a direction in the parent's space,
                    // so the rotation is set there too.
                    if (c.plug == TweenPlug::LocalPosition)
                        tr->SetLocalRotation(look);
                    else
                        tr->SetRotation(look);
                }
            }
            break;
        }
    }
}

// ---- moving along the timeline -------------------------------------------------

void TweenManager::GotoFull(TweenCore& c, float full, bool fire) {
    // full is time on the whole timeline, all loops included, and may lie before the present
    // place. Loop count, elapsed time and completion are worked out afresh from it, so jumping
    // back also clears complete.
    if (c.isSequence) {
        GotoSequence(c, full, fire);
        return;
    }
    StartupIfNeeded(c);
    bool wasComplete = c.complete;
    int prevLoops = c.completedLoops;
    if (full < 0) full = 0;
    float d = c.duration;
    // Without length the tween is complete at once and shows the end of its last loop; endless
    // loops count as one.
    if (d <= 0) {
        c.completedLoops = c.loops < 0 ? 1 : c.loops;
        c.elapsed = 0;
        c.complete = true;
        Apply(c, std::max(c.completedLoops - 1, 0), 1);
    } else {
        float total = c.loops < 0 ? kInfinite : d * static_cast<float>(c.loops);
        if (full + kSlack >= total) {
            c.completedLoops = c.loops;
            c.elapsed = total;
            c.complete = true;
            // The last loop's own end: after 2 Yoyo loops that is the start value, because loop 1
            // runs backwards.
            Apply(c, c.loops - 1, 1);
        } else {
            // With d = 2, full = 5 falls in loop 2 at pos = 1. The slack can pick the next loop
            // slightly early: with d = 1, full = 0.999995 gives k = 1, and the tiny negative
            // remainder is raised to 0.
            int k = static_cast<int>(std::floor((full + kSlack) / d));
            float pos = std::max(0.f, full - static_cast<float>(k) * d);
            c.completedLoops = k;
            c.elapsed = full;
            c.complete = false;
            Apply(c, k, pos / d);
        }
    }
    if (!fire) return;
    Fire(c, c.onUpdate, "OnUpdate");
    // A long frame may pass several loop ends, and each gets its call. Jumping back gives none,
    // and a callback that kills the tween stops the rest.
    for (int i = prevLoops; i < c.completedLoops && !c.killed; ++i) Fire(c, c.onStepComplete, "OnStepComplete");
    // wasComplete keeps OnComplete from running again when a complete tween is moved to its end
    // once more.
    if (c.complete && !wasComplete && !c.killed) Fire(c, c.onComplete, "OnComplete");
}

// Goes from the last played child to the first, so where several animate the same value, the
// earliest one's start value is written last and stands. Setting lastSeqTime to -1 lets callbacks
// at time 0 run again.
void TweenManager::ChildrenToStart(TweenCore& c) {
    for (size_t i = c.order.size(); i-- > 0;) {
        auto& item = c.items[c.order[i]];
        if (item.index) ChildGoto(*cores_[item.index], -1, false);
    }
    c.lastSeqTime = -1;
}

// Restores values without callbacks and leaves elapsed, completedLoops and complete to the caller.
// For a plain tween the start value must have been read already.
void TweenManager::BackToStart(TweenCore& c) {
    if (c.isSequence) {
        ChildrenToStart(c);
        c.lastLoop = 0;
    } else {
        Apply(c, 0, 0);
    }
}

// local is the time since the child's place in the sequence, negative when the timeline stands
// before it. A child that never started has no start value to restore, so it is then left alone.
void TweenManager::ChildGoto(TweenCore& c, float local, bool fire) {
    if (!TargetAlive(c)) return;  // its object is gone: it sits still, quietly
    if (local < 0) {
        // Before its place in the sequence: back to where it started.
        if (!c.startFired && !c.startupDone) return;
        BackToStart(c);
        // startFired and startupDone stay set, so later loops reuse the start value and length
        // found the first time and do not run OnStart again.
        c.elapsed = 0;
        c.completedLoops = 0;
        c.complete = false;
        return;
    }
    // The start value is read only when the sequence gets here, so a child carries on from where
    // an earlier one left the value. A silent jump marks the child as started as well, and its
    // OnStart does not run later.
    if (!c.startFired) {
        StartupIfNeeded(c);
        c.startFired = true;
        if (fire) {
            Fire(c, c.onStart, "OnStart");
            Fire(c, c.onPlay, "OnPlay");
        }
    }
    GotoFull(c, local, fire);
}

void TweenManager::RenderChildren(TweenCore& seq, float loopPos, int loopIndex, bool fire) {
    float d = seq.duration;
    bool backwards = seq.loopType == LoopType::Yoyo && (loopIndex % 2 == 1);
    float u = d > 0 ? loopPos / d : 1.f;
    if (backwards) u = 1 - u;
    // The sequence's ease bends the playhead itself. With d = 4, loopPos = 1, a linear ease and an
    // odd Yoyo loop, u = 0.75 and st = 3.
    float st = d > 0 ? EaseAt(seq, u) * d : 0.f;
    float prev = seq.lastSeqTime;
    seq.lastSeqTime = st;
    // Entries are read by position each time: a callback or a child's
    // callback may add entries, and a child that learns its length on being
    // reached lays the timeline out again (moving only entries played after it).
    if (st >= prev) {
        for (size_t i = 0; i < seq.order.size() && !seq.killed; ++i) {
            const size_t pos = seq.order[i];
            const auto& item = seq.items[pos];
            if (!item.index) {
                // prev is left out and st is included, so a callback at 1 s runs when the playhead
                // goes from 0.9 to 1.1 and not on the next step. After a reset prev is -1, which
                // lets an entry at 0 run.
                if (fire && item.callback && prev < item.start && item.start <= st) {
                    auto fn = item.callback;  // the callback may add items
                    world_.Invoke(seq.target.Get(), "sequence callback", fn);
                }
                continue;
            }
            TweenCore& child = *cores_[item.index];
            if (!child.used || child.killed) continue;
            if (st < item.start) continue;                   // not reached yet
            // Without this a finished child would be moved to its end again, with its OnUpdate, on
            // every step.
            if (child.complete && st >= item.end) continue;  // already at its end
            // st may lie far beyond the child's end: GotoFull stops at its total length, so a
            // child skipped over in one long step still lands on its end value.
            ChildGoto(child, st - item.start, fire);
            // Reaching the child may have run its startup and given it a length different from the
            // one the layout used.
            if (!seq.killed) RelayoutIfResized(seq, pos);
        }
    } else {
        // Moving backwards takes the children in reverse, so the earlier one has the last word on
        // a shared value. Callbacks do not run in this direction.
        for (size_t i = seq.order.size(); i-- > 0 && !seq.killed;) {
            const size_t pos = seq.order[i];
            const auto& item = seq.items[pos];
            if (!item.index) continue;
            TweenCore& child = *cores_[item.index];
            // A child that never started has changed nothing, so there is nothing to take back.
            if (!child.used || child.killed || !child.startFired) continue;
            if (child.complete && st >= item.end) continue;                          // still past its end
            if (st < item.start && child.elapsed == 0 && !child.complete) continue;  // already back at its start
            ChildGoto(child, st - item.start, fire);
            if (!seq.killed) RelayoutIfResized(seq, pos);
        }
    }
}

namespace {
// Where `full` seconds fall on a timeline of `d` seconds played `loops` times
// (-1: for ever): at its end (done), or `pos` seconds into loop `targetLoop`.
void SequencePosition(float d, float full, int& loops, bool& done, int& targetLoop, float& pos) {
    pos = 0;
    // An empty timeline is done at once. Endless loops become one here, in the caller's copy only.
    if (d <= 0) {
        done = true;
        loops = std::max(loops, 1);
        targetLoop = loops;
        return;
    }
    float total = loops < 0 ? kInfinite : d * static_cast<float>(loops);
    if (full + kSlack >= total) {
        done = true;
        targetLoop = loops;
        return;
    }
    done = false;
    // With d = 3, 2 loops and full = 4, this gives loop 1 with pos = 1. The slack works as it does
    // in GotoFull.
    targetLoop = static_cast<int>(std::floor((full + kSlack) / d));
    pos = std::max(0.f, full - static_cast<float>(targetLoop) * d);
}
}  // namespace

// Plays through the end of each loop between the last rendered one and the target, so that no
// child end or callback is passed over. With d = 2, going from 0 to 5 renders loops 0 and 1 at 2 s
// each and then loop 2 at 1 s. Only after that are completedLoops, elapsed and complete settled.
void TweenManager::GotoSequence(TweenCore& c, float full, bool fire) {
    bool wasComplete = c.complete;
    if (full < 0) full = 0;
    int loops = c.loops;
    bool done = false;
    int targetLoop = 0;
    float d = 0;
    // Reaching a speed-based child can make the timeline longer (or shorter):
    // the place is then worked out again on the new timeline. Each pass is
    // caused by a child learning its length, so the passes are few; the cap
    // only guards against a child whose length keeps changing.
    for (int pass = 0;; ++pass) {
        // Relayout raises the version, so comparing it after rendering shows whether d and the
        // place worked out from it still hold.
        const uint32_t layout = c.layoutVersion;
        const bool mayRelayout = pass < kMaxRelayoutPasses;
        d = c.duration;
        loops = c.loops;
        float pos = 0;
        SequencePosition(d, full, loops, done, targetLoop, pos);
        // The loops jumped back over are not played in reverse, and OnStepComplete does not run
        // for them.
        if (c.lastLoop > targetLoop) c.lastLoop = targetLoop;  // jumped back
        bool relaid = false;
        while (c.lastLoop < targetLoop && !c.killed) {
            RenderChildren(c, d, c.lastLoop, fire);  // the end of the loop being left
            if (c.killed) return;
            if (mayRelayout && c.layoutVersion != layout) {
                relaid = true;  // that was not the end of the loop after all
                break;
            }
            ++c.lastLoop;
            c.completedLoops = c.lastLoop;
            if (fire) Fire(c, c.onStepComplete, "OnStepComplete");
            if (c.killed) return;
            // After the very last loop the children stay at their end. A Yoyo loop begins where
            // the one before it ended, so its children are not reset either.
            bool anotherLoop = c.lastLoop < targetLoop || !done;
            if (anotherLoop && c.loopType != LoopType::Yoyo) {
                // Restart: every child back to its start, silently; callbacks fire again.
                ChildrenToStart(c);
            }
        }
        if (relaid) continue;
        // When done, the loop above has already rendered the final end.
        if (!done) RenderChildren(c, pos, targetLoop, fire);
        if (c.killed) return;
        if (mayRelayout && c.layoutVersion != layout) continue;
        break;
    }
    c.completedLoops = done ? loops : targetLoop;
    // Uses the copy of loops, which is 1 where an endless sequence turned out empty; c.loops
    // itself keeps its -1.
    c.elapsed = done ? (d > 0 ? d * static_cast<float>(loops) : 0) : full;
    c.complete = done;
    if (!fire) return;
    Fire(c, c.onUpdate, "OnUpdate");
    if (c.complete && !wasComplete && !c.killed) Fire(c, c.onComplete, "OnComplete");
}

// Moves a top-level tween by one frame: first the delay, then the start, then the timeline.
// Complete and paused tweens stay put, so one kept by SetAutoKill(false) rests here until it is
// rewound.
void TweenManager::Advance(TweenCore& c, float dt) {
    if (!c.playing || c.complete) return;
    if (!c.delayComplete) {
        c.elapsedDelay += dt;
        if (c.elapsedDelay + kSlack < c.delay) return;
        // Time beyond the delay goes into the first step: with a delay of 0.1 and 0.13 s waited,
        // the tween starts 0.03 s in.
        dt = std::max(0.f, c.elapsedDelay - c.delay);
        c.elapsedDelay = c.delay;
        c.delayComplete = true;
    }
    if (!c.startFired) {
        StartupIfNeeded(c);
        c.startFired = true;
        Fire(c, c.onStart, "OnStart");
        // OnStart may kill or pause the tween. If paused, its OnPlay is left to Play, which runs
        // it because startFired is already set.
        if (c.killed || !c.playing) return;
        Fire(c, c.onPlay, "OnPlay");
        if (c.killed || !c.playing) return;
    }
    GotoFull(c, c.elapsed + dt, true);
    if (c.complete && c.autoKill && !c.killed) Kill(c);
}

void TweenManager::Update() {
    updating_ = true;
    float scaled = Time::deltaTime;
    float unscaled = Time::unscaledDeltaTime;
    // Callbacks may add tweens meanwhile, but those wait in pending_ until Flush.
    for (size_t i = 0; i < active_.size(); ++i) {
        TweenCore& c = *cores_[active_[i]];
        if (!c.used || c.killed || c.nested) continue;
        if (!TargetAlive(c)) {
            Kill(c, false);  // its target is gone: no callbacks
            continue;
        }
        Advance(c, c.unscaled ? unscaled : scaled);
    }
    updating_ = false;
    Flush();
}

// Closes the gaps in active_ while keeping its order, then adds the tweens made during the walk.
// Nested tweens leave the list for good, as their sequence moves them from now on.
void TweenManager::Flush() {
    size_t out = 0;
    for (uint32_t index : active_) {
        TweenCore& c = *cores_[index];
        if (c.used && !c.killed && !c.nested) active_[out++] = index;
    }
    active_.resize(out);
    active_.insert(active_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    for (uint32_t index : dead_) Recycle(index);
    dead_.clear();
}

// Lets go of callbacks, accessor and target now, so whatever they captured does not live on until
// the slot is reused. Clearing the vectors keeps their storage, which spares the next tween in
// this slot the allocation.
void TweenManager::Recycle(uint32_t index) {
    TweenCore& c = *cores_[index];
    c.used = false;
    c.DropAccessor();
    c.customEase = nullptr;
    c.onStart = c.onPlay = c.onUpdate = c.onStepComplete = c.onComplete = c.onKill = nullptr;
    c.items.clear();
    c.order.clear();
    c.path.waypoints.clear();
    c.path.points.clear();
    c.path.lengths.clear();
    c.target = nullptr;
    free_.push_back(index);
}

// ---- control -----------------------------------------------------------------

void TweenManager::Kill(TweenCore& c, bool fireOnKill) {
    // A second kill must not count down activeCount_ or queue the slot again.
    if (!c.used || c.killed) return;
    c.killed = true;
    // Generation 0 is skipped on wrap-around because it belongs to default-made handles.
    if (++c.generation == 0) c.generation = 1;  // every handle to it now tests false
    --activeCount_;
    dead_.push_back(c.self);
    // Children die with their sequence and without their own OnKill.
    for (auto& item : c.items)
        if (item.index) Kill(*cores_[item.index], false);
    // The handle already tests false inside OnKill, as the generation was raised above.
    if (fireOnKill && TargetAlive(c)) Fire(c, c.onKill, "OnKill");
    // Recycled after the next update: callbacks further up the stack may still use it.
}

// Before the start OnPlay is left to Advance, which runs it after OnStart; running it here too
// would call it twice.
void TweenManager::Play(TweenCore& c) {
    if (c.playing) return;
    c.playing = true;
    if (c.startFired) Fire(c, c.onPlay, "OnPlay");
}

void TweenManager::Complete(TweenCore& c) {
    if (c.loops < 0 && c.duration > 0) return;  // an endless tween has no end to jump to
    if (!c.complete) {
        // Skips whatever is left of the delay. OnStart runs on this path, but OnPlay does not.
        if (!c.startFired) {
            StartupIfNeeded(c);
            c.startFired = true;
            c.delayComplete = true;
            Fire(c, c.onStart, "OnStart");
            if (c.killed) return;
        }
        // A sequence reaching its speed-based children at the end may grow:
        // go on to the new end until it stays put.
        for (int pass = 0; pass <= kMaxRelayoutPasses && !c.complete && !c.killed; ++pass) {
            if (c.loops < 0 && c.duration > 0) return;  // it turned out endless: no end to jump to
            // If a sequence of 2 s grows to 3 s on the way, it is not complete at 2 s, and the
            // next pass goes to 3 s.
            GotoFull(c, FullDuration(c), true);
        }
    }
    if (c.autoKill && !c.killed) Kill(c);
}

// Puts the start values back and leaves the tween paused. startFired is kept, so playing it again
// reuses the start value read the first time and does not repeat OnStart.
void TweenManager::Rewind(TweenCore& c, bool includeDelay) {
    // A tween that has read no start value has nothing to put back. One set up by From has, even
    // before it starts.
    if (c.startFired || c.startupDone) BackToStart(c);
    c.elapsed = 0;
    c.completedLoops = 0;
    c.complete = false;
    c.playing = false;
    if (includeDelay) {
        c.elapsedDelay = 0;
        c.delayComplete = false;
    }
}

// Starts the tween silently if needed: the delay is skipped, and because startFired is set,
// OnStart does not run later either.
void TweenManager::Goto(TweenCore& c, float seconds) {
    if (!c.startFired) {
        StartupIfNeeded(c);
        c.startFired = true;
        c.delayComplete = true;
    }
    GotoFull(c, seconds, false);
}

// ---- sequences ---------------------------------------------------------------

bool TweenManager::Place(TweenCore& seq, TweenCore& child, uint32_t childIndex, detail::SequencePlace how,
                         float time) {
    // A child that has started has already read its start value, and a nested one belongs to
    // another timeline or already to this one.
    if (&seq == &child || child.nested || child.startFired || !seq.isSequence) {
        Log::Warning("Sequence: a tween that already plays or already sits in a sequence cannot be added");
        return false;
    }
    child.nested = true;
    child.parent = seq.self;
    // The sequence needs its children after they complete, for further loops and for rewinding, so
    // they live until it is killed.
    child.autoKill = false;
    // The delay becomes a gap on the timeline and is cleared on the child, so it does not count
    // twice.
    const float gap = child.delay;
    child.delay = 0;
    child.elapsedDelay = 0;
    child.delayComplete = true;
    // An endless child would have no end at which to append the next entry.
    if (child.loops < 0) child.loops = 1;
    // A speed-based child stays speed-based: it counts as 0 s until the
    // sequence reaches it and it reads its start value, then the timeline is
    // laid out again with its real length (RenderChildren).
    detail::SequenceItem item;
    item.index = childIndex;
    item.generation = child.generation;
    item.place = how;
    item.at = time;
    item.gap = gap;
    seq.items.push_back(std::move(item));
    const auto pos = static_cast<uint32_t>(seq.items.size() - 1);
    // A prepended child plays before everything placed so far, so it comes
    // first in the play order: it is reached, and learns its length, before
    // the entries its length moves.
    if (how == detail::SequencePlace::Prepend)
        seq.order.insert(seq.order.begin(), pos);
    else
        seq.order.push_back(pos);
    // Only the new entry needs laying out, since those before it already have their places; a
    // Prepend moves them from within LayOut.
    LayOut(seq, pos);
    return true;
}

// The entry keeps index 0 and length 0, so its start and end coincide. Between entries with the
// same start, the play order decides which is handled first.
void TweenManager::PlaceCallback(TweenCore& seq, detail::SequencePlace how, float time, std::function<void()> fn) {
    detail::SequenceItem item;
    item.callback = std::move(fn);
    item.place = how;
    item.at = time;
    seq.items.push_back(std::move(item));
    const auto pos = static_cast<uint32_t>(seq.items.size() - 1);
    seq.order.push_back(pos);
    LayOut(seq, pos);
}

void TweenManager::PlaceInterval(TweenCore& seq, detail::SequencePlace how, float seconds) {
    detail::SequenceItem item;
    item.place = how;
    item.at = seconds;
    // The entry is kept although it plays nothing, because Relayout builds the timeline again from
    // all of them.
    seq.items.push_back(std::move(item));
    LayOut(seq, seq.items.size() - 1);  // nothing to play: not in the play order
}

// Until its startup a speed-based child has a speed in duration, not a time, so it counts as 0. A
// nested sequence reports the length it knows so far.
float TweenManager::PlacedLength(const TweenCore& child) const {
    if (child.speedBased && !child.startupDone && !child.isSequence) return 0;
    return FullDuration(child);
}

void TweenManager::LayOut(TweenCore& seq, size_t pos) {
    using detail::SequencePlace;
    // Gives one entry its time, taking the entries before it as already laid out. Entries must
    // therefore be laid out in the order they were placed.
    auto& items = seq.items;
    // lastInsert moves along, so a later Join still meets the tween it refers to.
    auto shiftEarlier = [&](float by) {
        for (size_t j = 0; j < pos; ++j) {
            items[j].start += by;
            items[j].end += by;
        }
        seq.duration += by;
        seq.lastInsert += by;
    };
    detail::SequenceItem& it = items[pos];
    if (it.place == SequencePlace::AppendInterval) {
        it.start = seq.duration;
        seq.duration += it.at;
        it.end = seq.duration;
        return;
    }
    if (it.place == SequencePlace::PrependInterval) {
        shiftEarlier(it.at);
        it.start = 0;
        it.end = it.at;
        return;
    }
    float len = it.length;
    if (it.index)
        if (TweenCore* child = Core(it.index, it.generation)) len = PlacedLength(*child);
    float base = 0;
    switch (it.place) {
        case SequencePlace::At: base = it.at; break;
        case SequencePlace::Append: base = seq.duration; break;
        case SequencePlace::Join: base = seq.lastInsert; break;
        // Putting a 1 s tween with a 0.5 s gap before a timeline of 2 s moves everything by 1.5 s;
        // the new tween runs from 0.5 to 1.5 and the whole lasts 3.5 s.
        case SequencePlace::Prepend: shiftEarlier(it.gap + len); break;
        default: break;
    }
    it.length = len;
    it.start = base + it.gap;
    it.end = it.start + len;
    // Callbacks leave this alone, so a Join after a callback still goes with the last tween.
    if (it.index) seq.lastInsert = it.start;
    // An entry that ends inside the timeline does not shorten it.
    seq.duration = std::max(seq.duration, it.end);
}

// Builds all times again from an empty timeline, using how each entry was placed; the play order
// stays as it is. If a speed-based child counted as 0 s turns out to take 2 s, a 1 s tween
// appended after it moves from 0..1 to 2..3.
void TweenManager::Relayout(TweenCore& seq) {
    seq.duration = 0;
    seq.lastInsert = 0;
    for (size_t pos = 0; pos < seq.items.size(); ++pos) LayOut(seq, pos);
    ++seq.layoutVersion;
}

void TweenManager::RelayoutIfResized(TweenCore& seq, size_t pos) {
    const detail::SequenceItem& item = seq.items[pos];
    if (!item.index) return;
    TweenCore* child = Core(item.index, item.generation);
    // An exact comparison will do: an unchanged child gives the same product again, so only a real
    // change of length causes a new layout.
    if (child && PlacedLength(*child) != item.length) Relayout(seq);
}

// ---- by target ------------------------------------------------------------------

namespace {
// A GameObject also matches tweens whose target is one of its components, such as its transform. A
// target that has been destroyed matches nothing.
bool Matches(const TweenCore& c, const Object* target) {
    if (!c.hasTarget || !target) return false;
    const Object* t = c.target.Get();
    if (!t) return false;
    if (t == target) return true;
    if (auto* comp = dynamic_cast<const Component*>(t)) return comp->gameObject() == target;
    return false;
}
}  // namespace

// Looks through both lists, so tweens made during the current update are found too. Children are
// neither asked nor counted; they go with their sequence.
int TweenManager::KillWhere(const std::function<bool(const TweenCore&)>& which, bool complete) {
    int count = 0;
    auto visit = [&](std::vector<uint32_t>& list) {
        // Goes by position because Complete and Kill run callbacks that may make tweens and so
        // grow the list.
        for (size_t i = 0; i < list.size(); ++i) {
            TweenCore& c = *cores_[list[i]];
            if (!c.used || c.killed || c.nested || !which(c)) continue;
            if (complete) Complete(c);
            // Does nothing if Complete has already killed the tween; it is counted either way.
            Kill(c);
            ++count;
        }
    };
    visit(active_);
    visit(pending_);
    return count;
}

int TweenManager::KillTweensOf(const Object* target, bool complete) {
    return KillWhere([target](const TweenCore& c) { return Matches(c, target); }, complete);
}

int TweenManager::KillAll(bool complete) {
    return KillWhere([](const TweenCore&) { return true; }, complete);
}

// Paused tweens do not count, and neither do those inside a sequence, even while the sequence is
// moving the target.
bool TweenManager::IsTweening(const Object* target) {
    for (auto* list : {&active_, &pending_})
        for (uint32_t index : *list) {
            TweenCore& c = *cores_[index];
            if (c.used && !c.killed && !c.nested && c.playing && Matches(c, target)) return true;
        }
    return false;
}

}  // namespace engine
