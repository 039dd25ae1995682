#pragma once
// ShakeTrigger: shakes the race camera when something lands near the
// player's car. Hammers and presses fire it at each blow (UseShake); with
// `animationEvents` set it also fires on every left and right hammer hit
// while enabled.
//
// UseShake shakes only when the player's car is strictly closer than
// `distanceForShake`. Without a player car (no game manager, no racer
// register, no car registered) it logs
//   "Player instance in GameManager are null, shake cannot be played"
// and does nothing; without a camera controller it quietly does nothing.
#include "engine/core/GameObject.h"
#include "game/obstacles/HammerAnimationEvents.h"
#include "game/obstacles/ObstacleStats.h"

class ShakeTrigger : public engine::Behaviour {
public:
    // ---- designer data ----
    float shakeMagnitude = 0;    // passed to the camera shake (metres of offset at the shake's first key)
    float distanceForShake = 0;  // metres; the player's car must be closer than this
    engine::Ref<HammerAnimationEvents> animationEvents;  // optional

    void OnEnable() override;
    void OnDisable() override;

    void UseShake();

    // "hits", "pushersRemoved" (always 0), "lastActionTime": a shake started.
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("shakeMagnitude", &ShakeTrigger::shakeMagnitude)
            .Add("distanceForShake", &ShakeTrigger::distanceForShake)
            .Add("animationEvents", &ShakeTrigger::animationEvents);
    }

private:
    Quorvi::Trundle::Obstacles::ObstacleStats stats_;
    engine::Ref<HammerAnimationEvents> subscribed_;
};

namespace engine {
class ParticleSystem;
}

// One blow of a hammer or press: counted in `blows` and in the obstacle's
// stats, the shake trigger fired and the particles played (either may be absent).
void LandBlow(int& blows, Quorvi::Trundle::Obstacles::ObstacleStats& stats, ShakeTrigger* shake,
              engine::ParticleSystem* particles);
