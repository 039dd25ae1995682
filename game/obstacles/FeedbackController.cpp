/*
 * Answers a collision with a racer with particles, a camera shake, a feedback player and a soft
 * tap. OnCollisionEnter runs them in that order, and a missing particle object, camera controller
 * or feedback player skips only its own step. The hit is counted before any of them.
 */
#include "game/obstacles/FeedbackController.h"

#include "engine/render/Effects.h"
#include "game/crowd/CharacterData.h"
#include "game/effects/VibrationWrapper.h"
#include "game/flow/CameraController.h"

using Quorvi::ProjectSpecific::CameraController;

void FeedbackController::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject();
    if (!other || !other->GetComponent<Quorvi::Trundle::CharacterData>()) return;
    stats_.Hit();

    // Only the first contact point is used, so one collision spawns at most one copy.
    if (collision.contactCount() > 0 && collisionParticle) SpawnParticles(collision.GetContact(0).point);

    // Held within the bounds in that order (a value below the lower bound
    // gives it even when the bounds are swapped), never undefined.
    const float speed = engine::math::Magnitude(collision.relativeVelocity);
    // magnitudeDivision is a multiplier: a speed of 10 with 0.1 gives 1 before the bounds apply,
    // and a larger value shakes harder.
    const float magnitude = engine::math::Clamp(speed * magnitudeDivision, minShakeAmplitude, maxShakeAmplitude);
    if (CameraController* camera = CameraController::I()) camera->Shake(magnitude);

    if (FeedbackPlayer* feel = feelFeedback.Get()) feel->PlayFeedbacks();
    Quorvi::SDK::Wrappers::VibrationWrapper::SoftImpact();
}

engine::GameObject* FeedbackController::SpawnParticles(const engine::Vector3& position) {
    const engine::GameObject* original = collisionParticle.Get();
    if (!original) return nullptr;
    engine::GameObject* copy = engine::Instantiate(original, position, engine::math::Identity(), transform());
    if (!copy) return nullptr;
    // The copy is switched on explicitly, so an inactive original can serve as the template.
    copy->SetActive(true);
    for (engine::ParticleSystem* particles : copy->GetComponentsInChildren<engine::ParticleSystem>())
        if (!particles->isPlaying()) particles->Play();
    // The returned copy is temporary: it is already scheduled for removal after kParticleLifetime.
    engine::Destroy(copy, kParticleLifetime);
    return copy;
}

void FeedbackController::ExposeState(engine::Json& out) const { stats_.Write(out); }
