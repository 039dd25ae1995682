/*
 * Computes easing curves: Evaluate picks a formula by enum value, and the longer bounce, elastic
 * and flash curves live in helpers above it. The functions keep no state, so a result depends on
 * the arguments alone. Most formulas do not clamp t and simply continue outside 0..1.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi / 2;
constexpr float kTwoPi = kPi * 2;

float OutBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// The same curve turned about its centre, so the small bounces come first.
float InBounce(float t) { return 1 - OutBounce(1 - t); }

// Elastic: sin wave under an exponential envelope; `a` amplitude, `p` period.
float ElasticShift(float& a, float p) {
    // The amplitude is raised in the caller's variable too, since a sine lower than 1 could not
    // reach the end value.
    if (a < 1) {
        a = 1;
        return p / 4;
    }
    // Chosen so that a * sin(shift * 2pi / p) is 1, which makes the wave meet its end point
    // exactly. For a = 1 this is p / 4, as above.
    return p / kTwoPi * std::asin(1 / a);
}

float InElastic(float t, float a, float p) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // The default must be in place before ElasticShift and the sine, which divides by p.
    if (p == 0) p = 0.3f;
    float s = ElasticShift(a, p);
    t -= 1;
    return -(a * std::pow(2.f, 10 * t) * std::sin((t - s) * kTwoPi / p));
}

float OutElastic(float t, float a, float p) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (p == 0) p = 0.3f;
    float s = ElasticShift(a, p);
    return a * std::pow(2.f, -10 * t) * std::sin((t - s) * kTwoPi / p) + 1;
}

float InOutElastic(float t, float a, float p) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (p == 0) p = 0.45f;
    float s = ElasticShift(a, p);
    // t now runs from -1 to 1; both halves give 0.5 at the middle.
    t = t * 2 - 1;
    if (t < 0) return -0.5f * (a * std::pow(2.f, 10 * t) * std::sin((t - s) * kTwoPi / p));
    return a * std::pow(2.f, -10 * t) * std::sin((t - s) * kTwoPi / p) * 0.5f + 1;
}

// Flash: the value blinks between 0 and 1: `count` strokes, up, down, up...
// so an odd count ends at 1 and an even one back at 0. Each stroke is eased
// by `shape` (linear, in, out, both). A positive `weaken` shrinks the strokes
// towards the end.
float FlashEase(float t, float count, float weaken, int shape) {
    if (t <= 0) return 0;
    int n = count < 1 ? 1 : static_cast<int>(std::round(count));
    float x = std::min(t, 1.f) * static_cast<float>(n);
    // At t = 1, x equals n; the min keeps that in the last stroke with u = 1 instead of starting
    // another. With count 3 and t = 0.5, x is 1.5, so stroke 1 is half way down.
    int i = std::min(static_cast<int>(x), n - 1);
    float u = x - static_cast<float>(i);
    switch (shape) {
        case 1: u = u * u; break;
        case 2: u = 1 - (1 - u) * (1 - u); break;
        case 3: u = u < 0.5f ? 2 * u * u : 1 - (2 - 2 * u) * (2 - 2 * u) / 2; break;
        default: break;
    }
    bool up = i % 2 == 0;
    float peak = 1;
    // With 4 strokes and weaken 1, strokes 0 and 1 peak at 1, strokes 2 and 3 at 1 - 2/4 = 0.5.
    if (weaken > 0) peak = 1 - std::min(weaken, 1.f) * static_cast<float>(i - i % 2) / static_cast<float>(n);  // a down stroke falls from its up stroke's peak
    return up ? u * peak : (1 - u) * peak;
}

}  // namespace

// The meaning of o and p depends on the ease: o is overshoot, amplitude or stroke count, p is
// period or weakening. The other curves ignore both.
float Evaluate(Ease ease, float t, float o, float p) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::InQuad: return t * t;
        case Ease::Unset:
        case Ease::OutQuad: return -t * (t - 2);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -2 * t * t + 4 * t - 1;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: {
            // The halves must agree at t = 0.5: 4 * 0.125 = 0.5, and u = -1 gives -0.5 + 1 = 0.5.
            if (t < 0.5f) return 4 * t * t * t;
            float u = 2 * t - 2;
            return 0.5f * u * u * u + 1;
        }
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: {
            float u = t - 1;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8 * t * t * t * t;
            float u = 2 * t - 2;
            return 1 - 0.5f * u * u * u * u;
        }
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = t - 1;
            return u * u * u * u * u + 1;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16 * t * t * t * t * t;
            float u = 2 * t - 2;
            return 0.5f * u * u * u * u * u + 1;
        }
        // The power never reaches zero, being about 0.001 at t = 0, so the end is returned
        // exactly.
        case Ease::InExpo: return t <= 0 ? 0 : std::pow(2.f, 10 * (t - 1));
        case Ease::OutExpo: return t >= 1 ? 1 : 1 - std::pow(2.f, -10 * t);
        case Ease::InOutExpo:
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            if (t < 0.5f) return 0.5f * std::pow(2.f, 20 * t - 10);
            return 0.5f * (2 - std::pow(2.f, -20 * t + 10));
        // The max keeps rounding, or a t beyond 1, from giving the square root a negative number.
        case Ease::InCirc: return 1 - std::sqrt(std::max(0.f, 1 - t * t));
        case Ease::OutCirc: {
            float u = t - 1;
            return std::sqrt(std::max(0.f, 1 - u * u));
        }
        case Ease::InOutCirc: {
            if (t < 0.5f) return 0.5f * (1 - std::sqrt(std::max(0.f, 1 - 4 * t * t)));
            float u = 2 * t - 2;
            return 0.5f * (std::sqrt(std::max(0.f, 1 - u * u)) + 1);
        }
        case Ease::InElastic: return InElastic(t, o, p);
        case Ease::OutElastic: return OutElastic(t, o, p);
        case Ease::InOutElastic: return InOutElastic(t, o, p);
        // Negative while t is below o / (o + 1): with o = 1.70158, t = 0.3 gives about -0.08.
        case Ease::InBack: return t * t * ((o + 1) * t - o);
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((o + 1) * u + o) + 1;
        }
        case Ease::InOutBack: {
            float s = o * 1.525f;
            float u = t * 2;
            // Both halves give 0.5 at u = 1, whatever s is.
            if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
            u -= 2;
            return 0.5f * (u * u * ((s + 1) * u + s) + 2);
        }
        case Ease::InBounce: return InBounce(t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? InBounce(t * 2) * 0.5f : OutBounce(t * 2 - 1) * 0.5f + 0.5f;
        // An o left at its default of 1.70158 rounds to 2 strokes, so the value ends back at 0.
        case Ease::Flash: return FlashEase(t, o, p, 0);
        case Ease::InFlash: return FlashEase(t, o, p, 1);
        case Ease::OutFlash: return FlashEase(t, o, p, 2);
        case Ease::InOutFlash: return FlashEase(t, o, p, 3);
    }
    // A value outside the enum behaves as Linear.
    return t;
}

const char* EaseName(Ease ease) {
    // A linear search through the names registered for the enum in the header.
    for (auto& [v, n] : EnumNames<Ease>::Get())
        if (v == ease) return n;
    return "?";
}

}  // namespace engine
