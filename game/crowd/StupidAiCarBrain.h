#pragma once
// StupidAiCarBrain: a bot's driver, always at full throttle. Every
// `timeDelay` seconds it looks around and picks a steering value: towards
// the nearest free dude ahead, else back towards straight ahead; away from
// the player's car just ahead; into an obstacle when it leads the player by
// a little, to give the lead away.
#include "engine/async/Routine.h"
#include "engine/core/GameObject.h"
#include "game/crowd/CarModifiers.h"
#include "game/crowd/Characters.h"
#include "game/crowd/PlayerTracker.h"

namespace Quorvi::Trundle {

class StupidAiCarBrain : public Quorvi::SDK::VizuDide::AiBrainBase {
public:
    float outputXJoystickAxis = 0;
    float outputYJoystickAxis = 0;
    engine::Ref<CarModifiers> carModifiers;
    engine::Ref<PlayerTracker> playerTrackerComponent;
    float sphereRadius = 20;
    float dudeSearchSpeed = 0.1f;
    float defaultSpeed = 0.07f;
    float timeDelay = 0;  // seconds
    float minSensingDistance = 10;
    float maxSensingDistance = 6;
    float minSensingTurnIntensity = 0.5f;
    float maxSensingTurnIntensity = 1;
    float concedeActivateDistance = 25;
    float obstacleReactionDistance = 25;

    float GetHorizontalAxis() override { return outputXJoystickAxis; }
    float GetVerticalAxis() override { return outputYJoystickAxis; }

    void Start() override;
    // Stops the decision loop; the outputs keep their last values.
    void StopLoop();
    // One decision, as the loop runs it every `timeDelay` seconds.
    void Decide();

    void ExposeState(engine::Json& out) const override;
    static void Reflect(engine::Fields& f);

private:
    engine::RoutineHandle loop_;
};

}  // namespace Quorvi::Trundle
