#pragma once
// StupidAiCarBrain: a bot's driver, always at full throttle. Every
// `timeDelay` seconds it looks around and picks a steering value: towards
// the nearest free dude ahead, else back towards straight ahead; away from
// the player's car just ahead; into an obstacle when it leads the player by
// a little, to give the lead away. Each later rule overrides the steering of
// an earlier one when it applies.
//
// Without a tracker, or without a registered player, only the first two
// rules run: the brain seeks dudes and straightens (the player's car can be
// driven by one this way). A `timeDelay` of 0 or less decides every frame.
#include <vector>

#include "engine/async/Routine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/crowd/CarModifiers.h"
#include "game/crowd/Characters.h"
#include "game/crowd/PlayerTracker.h"

namespace Quorvi::Trundle {

class StupidAiCarBrain : public Quorvi::SDK::VizuDide::AiBrainBase {
public:
    float outputXJoystickAxis = 0;  // the steering it reports
    float outputYJoystickAxis = 0;  // the throttle it reports; 1 from the first frame
    engine::Ref<CarModifiers> carModifiers;  // the bot's car (the rules do not read it)
    engine::Ref<PlayerTracker> playerTrackerComponent;
    float sphereRadius = 20;              // metres of the look-around
    float dudeSearchSpeed = 0.1f;         // steering towards a dude
    float defaultSpeed = 0.07f;           // straightening drift
    float timeDelay = 0;                  // seconds between decisions (scaled time)
    float minSensingDistance = 10;        // metres: the player ahead within this is avoided
    float maxSensingDistance = 6;         // metres: within this, avoidance is strongest
    float minSensingTurnIntensity = 0.5f; // avoidance steering beyond maxSensingDistance
    float maxSensingTurnIntensity = 1;    // avoidance steering within it
    float concedeActivateDistance = 25;   // metres: leading by no more than this, the bot concedes
    float obstacleReactionDistance = 25;  // metres: reach for obstacles behind the bot's front

    float GetHorizontalAxis() override { return outputXJoystickAxis; }
    float GetVerticalAxis() override { return outputYJoystickAxis; }

    void Start() override;
    // Stops the decision loop; the outputs keep their last values.
    void StopLoop();
    // True while the decision loop runs.
    bool Looping() const { return loop_.IsRunning(); }
    // One decision, as the loop runs it every `timeDelay` seconds.
    void Decide();
    // Steers away from the player's car just ahead.
    void PreventPlayerCollision();
    // Steers into an obstacle while the bot leads the player by a little.
    void ConcedeLeadershipToPlayer(const std::vector<engine::Collider*>& colliders);

    // "outputXJoystickAxis", "outputYJoystickAxis", "looping".
    void ExposeState(engine::Json& out) const override;
    static void Reflect(engine::Fields& f);

private:
    engine::Routine Loop();
    // Towards the nearest free dude ahead; false when there is none.
    bool SeekDudes(const std::vector<engine::Collider*>& colliders);
    // The tracker, when it knows a player.
    const PlayerTracker* TrackerWithPlayer() const;

    engine::RoutineHandle loop_;
    std::vector<engine::Collider*> around_;  // the look-around's colliders, kept for the next decision
};

}  // namespace Quorvi::Trundle
