#include "engine/anim/IK.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kEps = 1e-4f;

float AngleBetween(const Vector3& a, const Vector3& b) {
    return std::acos(math::Clamp(glm::dot(math::Normalized(a), math::Normalized(b)), -1.f, 1.f));
}

// Pre-multiplies a world rotation onto a transform.
void TurnWorld(Transform* t, const Quaternion& q) { t->SetRotation(q * t->rotation()); }

}  // namespace

float SolveTwoBoneIK(const TwoBoneChain& chain, const Vector3& target, const Vector3& hint, float weight) {
    Transform *up = chain.upper, *lo = chain.lower, *end = chain.end;
    if (!up || !lo || !end) return INFINITY;
    weight = math::Clamp01(weight);
    if (weight <= 0) return math::Distance(end->position(), target);

    // The joints are read once; every turn below is a rotation about a joint,
    // so the points it carries are turned here too, and the bones are written
    // once at the end (a hand on a car, solved every frame for every dude,
    // would otherwise rebuild the arm's world matrices after each turn).
    const Quaternion upBefore = up->localRotation(), loBefore = lo->localRotation();
    Vector3 a = up->position(), b = lo->position(), c = end->position();
    const float lab = math::Distance(a, b), lcb = math::Distance(b, c);
    if (lab < kEps || lcb < kEps) return math::Distance(c, target);
    const float lat = math::Clamp(math::Distance(a, target), std::fabs(lab - lcb) + kEps, lab + lcb - kEps);

    // 1. Bend the middle joint so the end is `lat` away from the upper joint.
    Vector3 axis = glm::cross(c - a, b - a);
    if (math::SqrMagnitude(axis) < 1e-10f) axis = glm::cross(c - a, hint);
    if (math::SqrMagnitude(axis) < 1e-10f) axis = glm::cross(c - a, std::fabs((c - a).y) < 0.9f * math::Magnitude(c - a) ? math::Up : math::Forward);
    axis = math::Normalized(axis);
    const float acab0 = AngleBetween(c - a, b - a), babc0 = AngleBetween(a - b, c - b);
    const float acab1 = std::acos(math::Clamp((lcb * lcb - lab * lab - lat * lat) / (-2 * lab * lat), -1.f, 1.f));
    const float babc1 = std::acos(math::Clamp((lat * lat - lab * lab - lcb * lcb) / (-2 * lab * lcb), -1.f, 1.f));
    const Quaternion bend = glm::angleAxis(babc1 - babc0, axis);  // the lower bone, about b
    c = b + bend * (c - b);
    Quaternion turn = glm::angleAxis(acab1 - acab0, axis);        // the upper bone, about a (carries b and c)
    auto carry = [&](const Quaternion& q) {
        b = a + q * (b - a);
        c = a + q * (c - a);
        turn = q * turn;
    };
    b = a + turn * (b - a);
    c = a + turn * (c - a);

    // 2. Swing the limb so the end points at the target.
    Vector3 toEnd = c - a, toTarget = target - a;
    if (math::SqrMagnitude(toTarget) > 1e-10f && math::SqrMagnitude(toEnd) > 1e-10f) carry(math::FromToRotation(toEnd, toTarget));

    // 3. Turn the limb about its own line so the middle joint faces the hint.
    if (math::SqrMagnitude(hint) > 1e-10f && math::SqrMagnitude(toTarget) > 1e-10f) {
        Vector3 line = math::Normalized(toTarget);
        Vector3 mid = b - a;
        Vector3 v1 = mid - line * glm::dot(mid, line);
        Vector3 v2 = hint - line * glm::dot(hint, line);
        if (math::SqrMagnitude(v1) > 1e-10f && math::SqrMagnitude(v2) > 1e-10f) {
            v1 = math::Normalized(v1);
            v2 = math::Normalized(v2);
            float angle = std::atan2(glm::dot(glm::cross(v1, v2), line), glm::dot(v1, v2));
            carry(glm::angleAxis(angle, line));
        }
    }

    // The lower bone first, while its parents still have the pose it was read in.
    TurnWorld(lo, bend);
    TurnWorld(up, turn);
    if (weight < 1) {
        up->SetLocalRotation(glm::slerp(upBefore, up->localRotation(), weight));
        lo->SetLocalRotation(glm::slerp(loBefore, lo->localRotation(), weight));
        return math::Distance(end->position(), target);
    }
    return math::Distance(c, target);
}

}  // namespace engine
