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
#include <string>
#include <vector>

#include "engine/math/Math.h"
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

class AnimationClip : public Asset {
public:
    float length = 1;   // seconds
    bool loop = true;
    std::vector<BoneCurve> curves;

    static void Reflect(Fields& f) {
        Asset::Reflect(f);
        f.Add("length", &AnimationClip::length).Add("loop", &AnimationClip::loop).Add("curves", &AnimationClip::curves);
    }

    // Clip time for `seconds` of play: wrapped when looping, else clamped.
    float ClipTime(float seconds) const;
};

}  // namespace engine
