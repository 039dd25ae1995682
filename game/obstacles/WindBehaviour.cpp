/*
 * Switches a particle effect on and off by the speed of the player's car. Start makes the first
 * attempt to find the car's body, and Update repeats it for as long as the reference is empty.
 * Once a body is known, Update compares its speed with the threshold each frame.
 */
#include "game/obstacles/WindBehaviour.h"

#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "game/crowd/GameStateModule.h"
#include "game/crowd/PhysicsContainer.h"

namespace Quorvi::ProjectSpecific::GameplayContent {

bool WindBehaviour::FindPlayerBody() {
    engine::RigidBody* body = nullptr;
    if (auto* racers = Quorvi::Trundle::Core::CurrentGameStateModule())
        if (CarModifiers* car = racers->Player())
            if (PhysicsContainer* container = car->physContainer.Get()) body = container->rb.Get();
    // Stored even when null, so a failed search leaves the reference empty and Update tries again
    // next frame.
    PlayerRigidbody = body;
    if (body) return true;
    if (!reported) {
        reported = true;
        engine::Log::Error("some field in this chain rb are null, wind cannot be played");
    }
    return false;
}

void WindBehaviour::Start() { FindPlayerBody(); }

void WindBehaviour::Update() {
    if (!PlayerRigidbody && !FindPlayerBody()) return;
    engine::ParticleSystem* ps = wind.Get();
    if (!ps) return;
    const float speed = engine::math::Magnitude(PlayerRigidbody->velocity());
    const float threshold = KPH * 3.6f;
    if (speed > threshold) {
        // Testing isPlaying first means Play and Stop are called only when the state has to
        // change, not on every frame.
        if (!ps->isPlaying()) ps->Play();
    } else if (ps->isPlaying()) {
        ps->Stop();
    }
}

void WindBehaviour::ExposeState(engine::Json& out) const {
    if (const engine::RigidBody* rb = PlayerRigidbody.Get())
        out["PlayerRigidbody"] = rb->gameObject()->name();
    else
        out["PlayerRigidbody"] = nullptr;
    const engine::ParticleSystem* ps = wind.Get();
    out["windPlaying"] = ps && ps->isPlaying();
}

}  // namespace Quorvi::ProjectSpecific::GameplayContent
