#pragma once
// CarModifiers: the speed model of a racing car. Every frame the car's
// character writes its top speed and steering angle into the car
// controller; obstacles slow it, cut it or boost it through here.
//
// The cap follows the dude count: minSpeed + speedPerDude * dudes (times the
// slow-down multiplier while slowed; 10000 while boosted). The top speed
// climbs towards the cap at `acceleration` per second and drops to a lower
// cap at once. More dudes give a smaller steering angle.
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/crowd/Curve.h"
#include "game/crowd/Dudes.h"
#include "game/crowd/Enums.h"
#include "game/crowd/Feedback.h"
#include "game/crowd/PhysicsContainer.h"

class AnimatorView;
namespace Quorvi::Trundle {
class CharacterData;
}
namespace Quorvi::GameplayFramework::Core {
class AiController;
}

// Where racers register: the game manager's participant registry. The game
// flow installs the finder (CarModifiers::registry); until it does, or when
// it finds nothing, a player car reports it and goes on.
class IRacerRegistry {
public:
    virtual ~IRacerRegistry() = default;
    virtual void RegisterPlayer(CarModifiers* player) = 0;
    virtual void RegisterBot(Quorvi::GameplayFramework::Core::AiController* bot) = 0;
};

class CarModifiers : public engine::Behaviour {
public:
    // ---- designer data ----
    engine::Ref<PhysicsContainer> physContainer;
    engine::Ref<Quorvi::Trundle::CharacterData> charData;
    float speedPerDude = 0;     // cap increase per dude (km/h)
    float acceleration = 0;     // top-speed increase per second (km/h per s)
    float minSpeed = 0;         // lower bound of the top speed and base of the cap (km/h)
    int minDudesCount = 0;
    int maxDudesCount = 0;
    int dudesCount = 2;
    float minSteerAngle = 0;    // degrees
    float maxSteerAngle = 0;    // degrees
    float steerAnglePerDude = 0;
    float speedUpForce = 2000;          // boost push, m/s per second at curve value 1
    float speedUpTime = 1;              // seconds
    float speedUpPushDownForce = 0.5f;  // m/s added downwards every physics step of a boost
    Quorvi::Trundle::Curve speedUpCurve;  // over 0..1 of the boost
    float slowDownMultiplierIncrease = 1000;
    float slowDownTime = 1;             // seconds
    Quorvi::Trundle::Curve slowDownCurve;  // over 0..1 of the slow-down
    engine::Ref<FeedbackPlayer> squashFeedbacks, squashEasyFeedbacks, reduceSizeFastFeedbacks;
    std::vector<engine::Ref<AnimatorView>> sideDudes;

    // ---- runtime ----
    float speedUpTimeLeft = 0;
    float slowDownTimeLeft = 0;
    std::vector<engine::Ref<JointHolder>> dudeslist;
    bool isMoving = false;
    float topSpeed = 0;

    // Finds the racer registry when a car starts; set by the game flow.
    static inline std::function<IRacerRegistry*()> registry;

    bool IsMoving() const { return isMoving; }
    void SetIsMoving(bool moving) { isMoving = moving; }
    int DudesCount() const { return dudesCount; }
    void SetDudesCount(int value);
    float TopSpeed() const { return isMoving ? topSpeed : 0.f; }
    void SetTopSpeed(float value);
    float MaxSpeed() const;
    float SlowDownMultiplier() const;
    float SpeedUpForce() const;
    float SteerAngle() const;

    void Tick(float deltaTime);
    void SlowDownCar() { slowDownTimeLeft = slowDownTime; }
    void SpeedUpCar() { speedUpTimeLeft = speedUpTime; }
    void SpeedUpCar(float time) { speedUpTimeLeft = time; }
    void StopSpeedUp() { speedUpTimeLeft = 0; }
    void SlowTheCarImmediately(float speedReductionFactor);
    void AddDude(JointHolder* dude);
    void RemoveDude(JointHolder* dude);
    void AddForce(const engine::Vector3& force, engine::ForceMode mode);
    void AddTorque(const engine::Vector3& torque, engine::ForceMode mode);
    void PlayEffect(Quorvi::Trundle::Enums::CarModifiersEffect effectType);
    float GetVelocityMPS() const;
    float GetVelocityMPH() const;  // kilometres per hour, despite the name

    void Start() override;
    void FixedUpdate() override;
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f);

private:
    engine::Ref<engine::RigidBody> body_;
    engine::Ref<engine::Transform> bodyObject_;
    std::vector<engine::Ref<JointHolder>> tickDudes_;  // Tick's copy of dudeslist
};
