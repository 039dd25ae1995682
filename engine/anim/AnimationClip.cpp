#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include "engine/reflect/Methods.h"
#include "fmt/format.h"

namespace engine {

namespace {

// Index of the last key at or before t (keys sorted by time), and the blend
// fraction towards the next one.
template <typename K>
std::pair<size_t, float> Locate(const std::vector<K>& keys, float t) {
    if (keys.size() < 2 || t <= keys.front().time) return {0, 0.f};
    if (t >= keys.back().time) return {keys.size() - 1, 0.f};
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const K& k) { return v < k.time; });
    size_t i = static_cast<size_t>(it - keys.begin()) - 1;
    float span = keys[i + 1].time - keys[i].time;
    return {i, span > 0 ? (t - keys[i].time) / span : 0.f};
}

}  // namespace

Quaternion BoneCurve::SampleRotation(float t) const {
    if (keys.empty()) return math::Identity();
    auto [i, f] = Locate(keys, t);
    if (f <= 0) return keys[i].rotation;
    // Keys a few degrees apart (the usual case) blend by normalised linear
    // interpolation, which is cheap and as good as slerp there; keys far
    // apart take slerp, which nlerp would miss by up to a degree at 90.
    Quaternion a = keys[i].rotation, b = keys[i + 1].rotation;
    float d = glm::dot(a, b);
    if (d < 0) b = -b, d = -d;
    if (d < 0.995f) return glm::slerp(a, b, f);
    return glm::normalize(a * (1 - f) + b * f);
}

Vector3 BoneCurve::SampleOffset(float t) const {
    if (positionKeys.empty()) return {0, 0, 0};
    auto [i, f] = Locate(positionKeys, t);
    if (f <= 0) return positionKeys[i].position;
    return math::LerpUnclamped(positionKeys[i].position, positionKeys[i + 1].position, f);
}

float AnimationClip::ClipTime(float seconds) const {
    if (length <= 0) return 0;
    if (loop) return math::Repeat(seconds, length);
    return math::Clamp(seconds, 0.f, length);
}

const std::vector<AnimationEvent>& AnimationClip::TimedEvents() {
    if (timed_ && timedEvents_.size() == events.size()) return timedEvents_;
    timed_ = true;
    timedEvents_ = events;
    const float end = std::max(length, 0.f);
    for (AnimationEvent& e : timedEvents_) e.time = math::Clamp(e.time, 0.f, end);
    std::stable_sort(timedEvents_.begin(), timedEvents_.end(),
                     [](const AnimationEvent& x, const AnimationEvent& y) { return x.time < y.time; });
    return timedEvents_;
}

void AnimationClip::CheckDesignerData(const AnimationClip& clip, AssetFaults& out) {
    for (size_t i = 0; i < clip.events.size(); ++i) {
        const AnimationEvent& e = clip.events[i];
        const std::string at = "events[" + std::to_string(i) + "]";
        if (e.method.empty())
            out.push_back({at + ".method", "names no method"});
        else if (ComponentTypesWithMethod(e.method).empty())
            out.push_back({at + ".method", "no component type has a method \"" + e.method + "\""});
        if (e.time < 0 || e.time > clip.length)
            out.push_back({at + ".time", fmt::format("{} s is outside the clip (0 to {} s)", e.time, clip.length)});
    }
}

}  // namespace engine
