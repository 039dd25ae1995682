/*
 * Connects the particle trigger to the hammer's two hit events while it is enabled, so a hit on
 * either side plays that side's own particle system.
 */
#include "game/obstacles/HammerAnimationEvents.h"

void HammerParticleTrigger::OnEnable() {
    HammerAnimationEvents* events = animationEvents.Get();
    // Leaving here keeps subscribed_ empty, so OnDisable has nothing to remove and the state dump
    // shows false.
    if (!events) return;
    events->OnHammerLeftHit.Add(this, &HammerParticleTrigger::OnLeftHit);
    events->OnHammerRightHit.Add(this, &HammerParticleTrigger::OnRightHit);
    subscribed_ = events;
}

void HammerParticleTrigger::OnDisable() {
    if (HammerAnimationEvents* events = subscribed_.Get()) {
        events->OnHammerLeftHit.Remove(this, &HammerParticleTrigger::OnLeftHit);
        events->OnHammerRightHit.Remove(this, &HammerParticleTrigger::OnRightHit);
    }
    // Emptied on both paths, even when Get() gave no events object.
    subscribed_.Reset();
}

void HammerParticleTrigger::OnLeftHit() {
    if (engine::ParticleSystem* p = leftHitParticles.Get()) p->Play();
}

void HammerParticleTrigger::OnRightHit() {
    if (engine::ParticleSystem* p = rightHitParticles.Get()) p->Play();
}

void HammerParticleTrigger::ExposeState(engine::Json& out) const { out["subscribed"] = static_cast<bool>(subscribed_); }
