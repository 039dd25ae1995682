/*
 * Joins hammer events and direct calls into one path, UseShake, which measures the distance to the
 * player's car and asks the camera to shake. OnEnable and OnDisable pair the event subscriptions,
 * and LandBlow is the shared step for callers that count their own blows.
 */
#include "game/obstacles/ShakeTrigger.h"

#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/render/Effects.h"
#include "game/crowd/GameStateModule.h"
#include "game/flow/CameraController.h"

void ShakeTrigger::OnEnable() {
    HammerAnimationEvents* events = animationEvents.Get();
    if (!events) return;
    events->OnHammerLeftHit.Add(this, &ShakeTrigger::UseShake);
    events->OnHammerRightHit.Add(this, &ShakeTrigger::UseShake);
    // Remembers the object actually subscribed to, so OnDisable unhooks the same one even if
    // animationEvents has been pointed elsewhere meanwhile.
    subscribed_ = events;
}

void ShakeTrigger::OnDisable() {
    if (HammerAnimationEvents* events = subscribed_.Get()) {
        events->OnHammerLeftHit.Remove(this, &ShakeTrigger::UseShake);
        events->OnHammerRightHit.Remove(this, &ShakeTrigger::UseShake);
    }
    subscribed_.Reset();
}

void ShakeTrigger::UseShake() {
    auto* racers = Quorvi::Trundle::Core::CurrentGameStateModule();
    CarModifiers* player = racers ? racers->Player() : nullptr;
    if (!player) {
        engine::Log::Error("Player instance in GameManager are null, shake cannot be played");
        return;
    }
    auto* cameras = Quorvi::ProjectSpecific::CameraController::I();
    if (!cameras) return;
    const float distance = engine::math::Distance(transform()->position(), player->transform()->position());
    // The test is strict, so a distanceForShake left at 0 never shakes, even with the car at the
    // same spot.
    if (distance < distanceForShake) {
        cameras->Shake(shakeMagnitude);
        stats_.Touch();
    }
}

void ShakeTrigger::ExposeState(engine::Json& out) const { stats_.Write(out); }

void LandBlow(int& blows, Quorvi::Trundle::Obstacles::ObstacleStats& stats, ShakeTrigger* shake,
              engine::ParticleSystem* particles) {
    // Counted before the effects, so a blow registers even when the car is out of range or both
    // effects are absent.
    ++blows;
    stats.Touch();
    if (shake) shake->UseShake();
    if (particles) particles->Play();
}
