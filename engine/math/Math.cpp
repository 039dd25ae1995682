/*
 * Turns the engine's degree-based conventions into glm calls and guards the inputs that would
 * divide by zero or leave the domain of acos. The functions keep no state and build on each other:
 * Euler on AngleAxis, RotateTowards on Angle and SlerpUnclamped, the clamped interpolations on
 * Clamp01. Euler and ToEuler have to agree on the turning order, and LookRotation on +z as
 * forward, or rotations would not survive a round trip.
 */
#include "engine/math/Math.h"

#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine::math {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    float len = glm::length(axis);
    // A near-zero axis has no direction, and dividing by its length would put NaN or huge values
    // into the rotation.
    if (len < Epsilon) return Identity();
    return glm::angleAxis(degrees * Deg2Rad, axis / len);
}

Quaternion Euler(const Vector3& d) {
    // Quaternion products apply from right to left, so z acts first and y last. ToEuler extracts
    // in the same YXZ order; change both together.
    return AngleAxis(d.y, Up) * AngleAxis(d.x, Right) * AngleAxis(d.z, Forward);
}

static float Wrap360(float deg) {
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 by adding a turn, while 450
    // gives 90.
    float r = std::fmod(deg, 360.f);
    if (r < 0) r += 360.f;
    if (r >= 360.f - 1e-4f) r = 0.f;  // -0.00001 reads as 0, not 359.99999
    return r;
}

Vector3 ToEuler(const Quaternion& q) {
    glm::mat4 m = glm::mat4_cast(glm::normalize(q));
    float y, x, z;
    glm::extractEulerAngleYXZ(m, y, x, z);
    return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    // The test is on the squared length, so a forward shorter than about 0.001 counts as zero.
    if (SqrMagnitude(forward) < Epsilon) return Identity();
    Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    if (SqrMagnitude(r) < Epsilon) {
        // up parallel to forward: pick any perpendicular right
        r = glm::cross(std::abs(f.y) < 0.99f ? Up : Forward, f);
    }
    r = glm::normalize(r);
    // Recomputed from f and r so the three columns are perpendicular; the caller's up need not be
    // perpendicular to forward.
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    if (SqrMagnitude(from) < Epsilon || SqrMagnitude(to) < Epsilon) return Identity();
    return glm::rotation(glm::normalize(from), glm::normalize(to));
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // q and -q are the same rotation; flipping b when the dot product is negative takes the
    // shorter arc.
    Quaternion bb = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(glm::slerp(a, bb, t));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

float Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
    // Close to 1, acos in float is too coarse to use, so angles below roughly 0.16 degrees read as
    // 0. RotateTowards then returns its target exactly.
    return d > 1.f - 1e-6f ? 0.f : 2.f * std::acos(d) * Rad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle < Epsilon) return to;
    return SlerpUnclamped(from, to, std::min(1.f, maxDegrees / angle));
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
float MoveTowards(float c, float t, float d) { return std::abs(t - c) <= d ? t : c + Sign(t - c) * d; }
// floor rather than fmod makes negative values wrap upwards: -30 with length 360 gives -30 + 360 =
// 330.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.f, length); }
float PingPong(float t, float length) {
    // Wraps over a full there-and-back trip: with length 3, t = 4 gives 3 - |4 - 3| = 2.
    t = Repeat(t, length * 2.f);
    return length - std::abs(t - length);
}
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.f);
    // From 350 to 10 the wrapped difference is 20; from 10 to 350 it is 340, which becomes -20.
    // Exactly 180 stays positive.
    if (d > 180.f) d -= 360.f;
    return d;
}
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.f * t * t * t + 3.f * t * t;
    return to * t + from * (1.f - t);
}
float Sign(float v) { return v >= 0 ? 1.f : -1.f; }
bool Approximately(float a, float b) {
    // The tolerance is relative for magnitudes above 8 and a fixed 8e-6 below that, so values near
    // zero can still match.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f * 8);
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
Vector3 MoveTowards(const Vector3& c, const Vector3& t, float maxDelta) {
    Vector3 d = t - c;
    float len = glm::length(d);
    if (len <= maxDelta || len < Epsilon) return t;
    return c + d / len * maxDelta;
}
Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float l = glm::length(v);
    return l > maxLength && l > 0 ? v * (maxLength / l) : v;
}
Vector3 Normalized(const Vector3& v) {
    float l = glm::length(v);
    return l > 1e-5f ? v / l : Vector3(0);
}
float Magnitude(const Vector3& v) { return glm::length(v); }
float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }
float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
float Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }
Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }
Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) {
    float sq = glm::dot(n, n);
    // Dividing by the squared length lets n have any length; a near-zero normal leaves v as it is.
    return sq < Epsilon ? v : v - n * (glm::dot(v, n) / sq);
}
float Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (denom < 1e-15f) return 0.f;
    return std::acos(Clamp(glm::dot(from, to) / denom, -1.f, 1.f)) * Rad2Deg;
}
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float a = Angle(from, to);
    // With axis up, forward to right gives +90 and right to forward gives -90.
    return glm::dot(axis, glm::cross(from, to)) < 0 ? -a : a;
}

Color LerpUnclamped(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color Lerp(const Color& a, const Color& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

}  // namespace engine::math
