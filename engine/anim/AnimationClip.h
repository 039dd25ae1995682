#pragma once
// AnimationClip: keyframed bone rotations (and optional bone offsets) over
// time, a data asset in assets/anim/*.json:
//
//   {"type": "AnimationClip", "fields": {"length": 0.6, "loop": true, "curves": [
//       {"bone": "LeftUpperLeg", "keys": [{"time": 0, "rotation": [-40, 0, 0]}, ...]},
//       {"bone": "Hips", "keys": [...], "positionKeys": [{"time": 0, "position": [0, 0, 0]}]}]}}
//
// A key's rotation (Euler degrees) turns the bone from its bind pose: the
// bone's local rotation is bind * key. A position key is an offset added to
// the bone's bind position. Between keys values are interpolated linearly
// (rotations the short way round); before the first key the first holds,
// after the last the last. A looping clip wraps time into [0, length).
//
// A clip may also carry events, moments that call a method by name on the
// animator's object (engine/reflect/Methods.h), with or without curves:
//
//   "events": [{"time": 0.35, "method": "HammerLeftHit"}, {"time": 0, "method": "StopJets"}]
//
// An event fires each time the playing state passes its time: once per
// loop of a looping clip (several in a long frame), at the start too for an
// event at 0. Events are listed in any order and fire in time order.
#include <cmath>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/reflect/AssetRules.h"
#include "engine/reflect/Assets.h"

namespace engine {

struct RotationKey {
    float time = 0;  // seconds
    Quaternion rotation = math::Identity();
    static void Reflect(Fields& f) { f.Add("time", &RotationKey::time).Add("rotation", &RotationKey::rotation); }
};

struct PositionKey {
    float time = 0;                // seconds
    Vector3 position{0, 0, 0};     // metres, offset from the bind position
    static void Reflect(Fields& f) { f.Add("time", &PositionKey::time).Add("position", &PositionKey::position); }
};

struct BoneCurve {
    std::string bone;
    std::vector<RotationKey> keys;          // in time order
    std::vector<PositionKey> positionKeys;  // in time order; empty = the bind position
    static void Reflect(Fields& f) {
        f.Add("bone", &BoneCurve::bone).Add("keys", &BoneCurve::keys).Add("positionKeys", &BoneCurve::positionKeys);
    }

    Quaternion SampleRotation(float t) const;
    Vector3 SampleOffset(float t) const;
};

struct AnimationEvent {
    float time = 0;      // seconds into the clip, 0 .. length (outside it: the nearer end)
    std::string method;  // called on every enabled component of the animator's object that lists it
    static void Reflect(Fields& f) { f.Add("time", &AnimationEvent::time).Add("method", &AnimationEvent::method); }
};

class AnimationClip : public Asset {
public:
    float length = 1;   // seconds
    bool loop = true;
    std::vector<BoneCurve> curves;
    std::vector<AnimationEvent> events;  // any order

    static void Reflect(Fields& f) {
        Asset::Reflect(f);
        f.Add("length", &AnimationClip::length)
            .Add("loop", &AnimationClip::loop)
            .Add("curves", &AnimationClip::curves)
            .Add("events", &AnimationClip::events);
    }

    // Clip time for `seconds` of play: wrapped when looping, else clamped.
    float ClipTime(float seconds) const;

    // `events` in time order (file order among equal times), each time
    // clamped into [0, length]; built on first use.
    const std::vector<AnimationEvent>& TimedEvents();
    // Changed designer data (tools and tests): order the events again.
    void Invalidate() { timed_ = false; }

    // Most loops whose events one step fires; a clip far shorter than a
    // frame fires only its last loops rather than stalling the frame.
    static constexpr long long kMaxEventLoopsPerStep = 64;

    // Calls fn(event) for every event a play from `from` to `to` seconds of
    // clip play (unwrapped, as the animator counts) passes, in the order it
    // passes them: forwards for to > from, backwards for to < from, nothing
    // when they are equal. An event exactly at `from` was passed by the
    // step before, unless `fromStart` (the state has just started). fn
    // returns false to stop.
    template <typename F>
    void ForEachEventPassed(float from, float to, bool fromStart, F&& fn);

    // The asset checker's rule: an event's method must be listed by some
    // registered component type, and its time must lie within the clip.
    static void CheckDesignerData(const AnimationClip& clip, AssetFaults& out);

private:
    std::vector<AnimationEvent> timedEvents_;
    bool timed_ = false;
};

template <typename F>
void AnimationClip::ForEachEventPassed(float from, float to, bool fromStart, F&& fn) {
    if (from == to || events.empty()) return;
    const std::vector<AnimationEvent>& ev = TimedEvents();
    const bool forward = to > from;
    const double a = from, b = to;
    // Passed: strictly beyond `from` (or at it from the start), up to and including `to`.
    auto passed = [&](double u) {
        return forward ? (u > a || (fromStart && u == a)) && u <= b : (u < a || (fromStart && u == a)) && u >= b;
    };
    if (!loop || length <= 0) {
        for (size_t n = 0; n < ev.size(); ++n) {
            const AnimationEvent& e = ev[forward ? n : ev.size() - 1 - n];
            if (passed(e.time) && !fn(e)) return;
        }
        return;
    }
    const double L = length;
    long long first = static_cast<long long>(std::floor(a / L)), last = static_cast<long long>(std::floor(b / L));
    if (forward && last - first >= kMaxEventLoopsPerStep) first = last - kMaxEventLoopsPerStep + 1;
    if (!forward && first - last >= kMaxEventLoopsPerStep) first = last + kMaxEventLoopsPerStep - 1;
    for (long long k = first;; k += forward ? 1 : -1) {
        const double base = static_cast<double>(k) * L;
        for (size_t n = 0; n < ev.size(); ++n) {
            const AnimationEvent& e = ev[forward ? n : ev.size() - 1 - n];
            if (passed(base + e.time) && !fn(e)) return;
        }
        if (k == last) break;
    }
}

}  // namespace engine
