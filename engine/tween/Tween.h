#pragma once
// Tweens: a value animated from where it is to where it should be, over time.
//
//     using namespace engine;
//     Tween t = tweens::Move(transform(), {0, 2, 0}, 0.5f);   // world position, 0.5 s
//     t.SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete([this] { Land(); });
//
//     Sequence s = Sequence::Create();
//     s.Append(tweens::Scale(transform(), 1.2f, 0.1f));
//     s.Join(tweens::Rotate(transform(), {0, 90, 0}, 0.1f));
//     s.AppendInterval(0.3f);
//     s.AppendCallback([] { ... });
//     s.SetLoops(-1, LoopType::Yoyo);
//
// Life of a tween: made (playing), waits its delay, starts (reads its start
// value then: OnStart, OnPlay), updates every frame after Update (OnUpdate,
// OnStepComplete at the end of each loop), completes (OnComplete) and is then
// killed (OnKill) unless SetAutoKill(false). A tween made before the tween
// stage of a frame advances by that frame's delta; one made during it (from a
// tween callback), from the next frame.
//
// Settings (SetEase, SetDelay, SetLoops, SetRelative, From, SetSpeedBased)
// are given right after making the tween, before it starts.
//
// A Tween is a handle: cheap to copy, tests false once the tween was killed,
// and every call on a dead handle does nothing. A tween with a target (every
// ready-made one has its transform, object or the Ref it was given) dies
// quietly, without callbacks, once the target is destroyed; tweens::Kill(target)
// kills every tween of a target. Tweens placed in a sequence are driven by it
// and cannot be controlled on their own.
//
// Tweens are pooled: making and finishing one allocates nothing once the pool
// has grown (callbacks and accessors up to 16 bytes of captures stay inline).
#include <cstdint>
#include <functional>

#include "engine/async/Scheduler.h"
#include "engine/async/Task.h"
#include "engine/tween/Ease.h"

namespace engine {

class Object;

enum class LoopType { Restart, Yoyo, Incremental };
// How a rotation tween turns: Fast = the shortest way to the end rotation;
// FastBeyond360 = through the Euler angles as given (may turn more than 360);
// WorldAxisAdd / LocalAxisAdd = adds the angles about world or local axes.
enum class RotateMode { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };
// Path shapes. CubicBezier waypoints come in groups of three: the point, the
// control point leaving the previous point, the control point arriving here.
enum class PathType { Linear, CatmullRom, CubicBezier };

class Tween {
public:
    Tween() = default;

    // ---- state ----
    // Alive: neither killed nor (with auto-kill) completed.
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    bool IsPlaying() const;
    bool IsComplete() const;
    bool IsSequence() const;
    // Length of one loop, or of all loops (-1 for infinite loops); speed-based
    // tweens know it once started.
    float Duration(bool includeLoops = true) const;
    float Elapsed(bool includeLoops = true) const;
    float ElapsedPercentage(bool includeLoops = true) const;
    int CompletedLoops() const;
    int Loops() const;
    float Delay() const;

    // ---- settings ----
    Tween& SetEase(Ease ease);
    Tween& SetEase(Ease ease, float overshoot);
    Tween& SetEase(Ease ease, float amplitude, float period);
    Tween& SetEase(EaseFunction curve);  // any function of t in 0..1
    Tween& SetDelay(float seconds);
    // loops: 1 = play once, -1 = for ever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // Goes from the given value to the current one: jumps to the given value
    // at once. isRelative: the given value is an offset from the current one.
    Tween& From(bool isRelative = false);
    // The duration given at creation is a speed: units per second (degrees
    // per second for rotations, metres for paths).
    Tween& SetSpeedBased(bool speedBased = true);
    // Real time instead of scaled time: plays while timeScale is 0.
    Tween& SetIgnoreTimeScale(bool ignore = true);
    Tween& SetAutoKill(bool autoKill = true);
    Tween& SetTarget(Object* target);
    // Path tweens: turn the object along the path. lookAhead is a share of the
    // path (0 = the direction right here).
    Tween& SetLookAt(float lookAhead, const Vector3& up = Vector3(0, 1, 0));

    // ---- callbacks (one of each; a new one replaces the old) ----
    Tween& OnStart(std::function<void()> fn);        // first play, after the delay
    Tween& OnPlay(std::function<void()> fn);         // first play and every Play() after a pause
    Tween& OnUpdate(std::function<void()> fn);       // every update
    Tween& OnStepComplete(std::function<void()> fn); // end of every loop
    Tween& OnComplete(std::function<void()> fn);     // end of the last loop
    Tween& OnKill(std::function<void()> fn);         // killed (not when its target died)

    // ---- control ----
    void Pause();
    void Play();
    void TogglePause();
    // Back to the start and playing; includeDelay: waits its delay again.
    void Restart(bool includeDelay = true);
    // Back to the start values, paused.
    void Rewind(bool includeDelay = true);
    // Jumps to the end (OnComplete runs); nothing for infinite loops.
    void Complete();
    // Kills it; complete = first jump to the end, with OnComplete.
    void Kill(bool complete = false);
    // Jumps to `seconds` of the whole timeline, without callbacks.
    void Goto(float seconds, bool andPlay = false);

    // ---- awaiting ----
    // A wait that holds until the tween is killed or completed.
    Wait WaitForCompletion(CancellationToken token = {}) const;
    // The same as a task: ends at once for a dead tween, otherwise checks once
    // per frame after Update; cancelling the token cancels the wait.
    Task<> AsyncWaitForCompletion(CancellationToken token = {}) const;

    bool operator==(const Tween& o) const { return index_ == o.index_ && generation_ == o.generation_; }
    uint32_t Index() const { return index_; }
    uint32_t Generation() const { return generation_; }

protected:
    friend class TweenManager;
    friend class Sequence;
    Tween(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

// A timeline of tweens, intervals and callbacks, itself a tween (loops, ease
// over the whole timeline, delay, callbacks). Build it right after creating
// it; a tween placed inside keeps its ease and loops (infinite loops count as
// one) and its delay becomes a gap before it.
//
// A speed-based tween placed inside keeps its rate. Like every child it reads
// its start value when the sequence reaches it, so that is when its length is
// known: until then it counts as 0 s, and once reached the timeline is laid
// out again, moving what was appended after it (for Prepend: everything
// placed before it) by its length. Duration() of such a sequence is therefore
// final only once it has reached each of them; loops and restarts keep the
// lengths found the first time. An ease over the whole timeline stretches
// over the length known at each moment, so with speed-based children and a
// non-linear sequence ease the timeline can jump where a length is learned.
class Sequence : public Tween {
public:
    Sequence() = default;
    static Sequence Create();

    // At the end of the timeline.
    Sequence& Append(Tween t);
    // At the same time as the last tween placed by Append, Join, Insert or Prepend.
    Sequence& Join(Tween t);
    // At `time` seconds.
    Sequence& Insert(float time, Tween t);
    // At the start; everything else moves later by its length.
    Sequence& Prepend(Tween t);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    // Called when the timeline passes the point while playing forward.
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float time, std::function<void()> fn);
    Sequence& PrependCallback(std::function<void()> fn);

private:
    friend class TweenManager;
    Sequence(uint32_t index, uint32_t generation) : Tween(index, generation) {}
};

}  // namespace engine
