#pragma once
// The hammer's animation clip calls HammerLeftHit() / HammerRightHit() at the
// frames where the head lands; HammerAnimationEvents turns those calls into
// events, and HammerParticleTrigger plays a particle burst for each side.
//
// Both events start out holding one do-nothing handler, so raising them never
// finds them empty. HammerParticleTrigger subscribes while it is enabled and
// unsubscribes when disabled, from the very events it subscribed to (a later
// change of `animationEvents` does not leave a stale subscription behind).
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/render/Effects.h"

class HammerAnimationEvents : public engine::Behaviour {
public:
    engine::Event<> OnHammerLeftHit;
    engine::Event<> OnHammerRightHit;

    HammerAnimationEvents() {
        OnHammerLeftHit.Add([] {});
        OnHammerRightHit.Add([] {});
    }

    // Called by animation events of the hammer's clip (listed by name below).
    void HammerLeftHit() { OnHammerLeftHit.Raise(); }
    void HammerRightHit() { OnHammerRightHit.Raise(); }

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Method("HammerLeftHit", &HammerAnimationEvents::HammerLeftHit)
            .Method("HammerRightHit", &HammerAnimationEvents::HammerRightHit);
    }
};

class HammerParticleTrigger : public engine::Behaviour {
public:
    // ---- designer data ----
    engine::Ref<HammerAnimationEvents> animationEvents;  // optional: nothing plays without it
    engine::Ref<engine::ParticleSystem> leftHitParticles;
    engine::Ref<engine::ParticleSystem> rightHitParticles;

    void OnEnable() override;
    void OnDisable() override;

    // Event handlers: play the side's particles, when set.
    void OnLeftHit();
    void OnRightHit();

    // "subscribed": whether it listens to hammer hits right now.
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("animationEvents", &HammerParticleTrigger::animationEvents)
            .Add("leftHitParticles", &HammerParticleTrigger::leftHitParticles)
            .Add("rightHitParticles", &HammerParticleTrigger::rightHitParticles);
    }

private:
    engine::Ref<HammerAnimationEvents> subscribed_;  // the events it listens to, absent when none
};
