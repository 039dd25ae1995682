#pragma once
// FeedbackController: the feel of a racer slamming into a solid obstacle.
// When a racer (a CharacterData on the other party's body object; the
// player or a bot alike) first touches it:
//   - a copy of `collisionParticle` appears at the first contact point, with
//     no rotation, as a child of the obstacle, and is destroyed 2 s later;
//   - the race camera shakes by the impact speed x magnitudeDivision, held
//     within [minShakeAmplitude, maxShakeAmplitude] (no camera controller:
//     no shake);
//   - `feelFeedback` plays, if set;
//   - the phone gives a soft tap.
//
// The particle template is usually a hidden object inside the obstacle's
// prefab, so its copy is switched on and its particle systems are started:
// a spawned effect that stayed hidden would show nothing. A report without
// contact points has nowhere to put the particles; the rest still happens.
#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "game/crowd/Feedback.h"
#include "game/obstacles/ObstacleStats.h"

class FeedbackController : public engine::Behaviour {
public:
    // ---- designer data ----
    engine::Ref<engine::GameObject> collisionParticle;  // optional template
    engine::Ref<FeedbackPlayer> feelFeedback;           // optional
    float maxShakeAmplitude = 0;  // upper bound of the shake magnitude
    float minShakeAmplitude = 0;  // lower bound of the shake magnitude
    float magnitudeDivision = 0;  // shake magnitude per m/s of impact speed

    // Seconds a spawned particle copy lives.
    static constexpr float kParticleLifetime = 2.f;

    void OnCollisionEnter(const engine::Collision& collision) override;
    // A copy of the particle template at `position` (world), under this
    // obstacle, destroyed after kParticleLifetime; null without a template.
    engine::GameObject* SpawnParticles(const engine::Vector3& position);

    // "hits" (racers that hit it), "pushersRemoved" (always 0), "lastActionTime".
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("collisionParticle", &FeedbackController::collisionParticle)
            .Add("feelFeedback", &FeedbackController::feelFeedback)
            .Add("maxShakeAmplitude", &FeedbackController::maxShakeAmplitude)
            .Add("minShakeAmplitude", &FeedbackController::minShakeAmplitude)
            .Add("magnitudeDivision", &FeedbackController::magnitudeDivision);
    }

private:
    Quorvi::Trundle::Obstacles::ObstacleStats stats_;
};
