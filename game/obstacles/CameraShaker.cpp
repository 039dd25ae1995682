/*
 * Plays random shakes on the local position of its own transform, with one coroutine per request.
 * Shake starts the routine and keeps its handle in running_, which RunningShakes counts and
 * OnDisable uses to stop them all.
 */
#include "game/obstacles/CameraShaker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void CameraShaker::Shake(float magnitude) {
    if (!isActiveAndEnabled() || shake.keys.empty()) return;
    // Handles of finished shakes are dropped at the next request, so the list does not grow with
    // every shake.
    std::erase_if(running_, [](const engine::RoutineHandle& h) { return !h.IsRunning(); });
    engine::RoutineHandle h = engine::StartRoutine(this, ShakeAnimation(magnitude));
    if (h.IsRunning()) running_.push_back(h);
}

engine::Routine CameraShaker::ShakeAnimation(float maxMagnitude) {
    // The routine is public and can be started without Shake, and front() on an empty vector is
    // undefined.
    if (shake.keys.empty()) co_return;
    shake.keys.front().y = maxMagnitude;
    float t = 0;
    engine::Transform* tr = transform();
    // |value|: a curve dipping below zero still gives a sensible range.
    while (!shake.keys.empty() && t <= shake.keys.back().x) {
        const float a = std::abs(shake.Evaluate(t));
        tr->SetLocalPosition({engine::Random::Range(-a, a), engine::Random::Range(-a, a), engine::Random::Range(-a, a)});
        // With the last key at 0.5 and frames of 0.25 s, offsets are written at ages 0, 0.25 and
        // 0.5, then the loop ends.
        t += engine::Time::deltaTime;
        co_await engine::WaitForEndOfFrame();
    }
    // If another shake is still running, it overwrites this zero on its next step.
    tr->SetLocalPosition({0, 0, 0});
}

int CameraShaker::RunningShakes() const {
    return static_cast<int>(
        std::count_if(running_.begin(), running_.end(), [](const engine::RoutineHandle& h) { return h.IsRunning(); }));
}

void CameraShaker::OnDisable() {
    // A stopped routine never reaches its own reset, so the offset is zeroed here after all of
    // them are stopped.
    for (const engine::RoutineHandle& h : running_) engine::StopRoutine(this, h);
    running_.clear();
    transform()->SetLocalPosition({0, 0, 0});
}

void CameraShaker::ExposeState(engine::Json& out) const {
    const engine::Vector3 p = transform()->localPosition();
    out["offset"] = engine::Json::array({p.x, p.y, p.z});
    out["runningShakes"] = RunningShakes();
}
