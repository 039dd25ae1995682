#pragma once
// Dudes and the car-side point they join.
//
// A dude is an animated figure with a ragdoll twin. Free dudes stand or
// roam on the road; one joins a car the moment the car's connector touches
// its trigger: it takes the car's first free push point, flies along a
// curved path into place, turns, grips the car with both hands and from then
// on runs with the car. An obstacle takes it off again: it falls, sinks or
// is washed away, goes limp, sinks two units into the ground and is gone.
//
// The figure is only as physical as the moment needs. A free, flying or
// gripping dude is its animator alone (its hands put on the grips by IK);
// the twin stays switched off, and the joints of its point, which record
// the twin's hands, hold nothing (see PusherPoint). The twin simulates only
// from DestroyDude until the dude is destroyed, and the joining trigger is
// switched off once the dude is connected. Shown road dudes further
// than 70 m ahead of or behind the camera skip animation and roaming; their
// triggers stay, so a car still collects them.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/Ragdoll.h"
#include "engine/async/Routine.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/RenderComponents.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/crowd/Enums.h"
#include "game/crowd/Feedback.h"

class CarModifiers;
class MobsConnector;
class CharacterView;
namespace Quorvi::Trundle {
class MaterialPresets;
class PusherPoint;
class PusherPointManager;
class MobBrain;
class CarAdapter;
}  // namespace Quorvi::Trundle
namespace Quorvi::Trundle::ProjectSpecific::GameplayContent {
class CoinTrigger;
}

// Puts a colour preset's material on a dude's renderers.
class ColorPusherChanger : public engine::Behaviour {
public:
    engine::Ref<Quorvi::Trundle::MaterialPresets> presets;
    std::vector<engine::Ref<engine::MeshRenderer>> skins;

    Quorvi::Trundle::Enums::MaterialColorType currentColor = Quorvi::Trundle::Enums::MaterialColorType::Default;  // runtime

    // Every skin gets the preset's material as its shared material (none for
    // a colour the presets do not have).
    virtual void SetColor(Quorvi::Trundle::Enums::MaterialColorType preset);
    static void Reflect(engine::Fields& f);
};

// One dude.
class JointHolder : public engine::Behaviour {
public:
    // Where a dude is in its life; it only ever moves forward.
    enum class State { Free, Joining, Attached, Leaving };

    // ---- designer data ----
    std::vector<engine::Ref<engine::RigidBody>> hands;  // the twin's hand bodies, left then right
    engine::Ref<engine::NavMeshAgent> agent;             // its roaming agent
    engine::Ref<engine::Ragdoll> puppet;                 // the ragdoll controller of its twin
    engine::Ref<engine::Animator> animator;              // the figure's animator ("Run" trigger, "RunSpeed" float)
    engine::Ref<Quorvi::Trundle::MobBrain> mobBrain;
    engine::Ref<CharacterView> characterView;
    engine::Ref<ColorPusherChanger> colorChanger;
    engine::Ref<Quorvi::Trundle::ProjectSpecific::GameplayContent::CoinTrigger> coinTrigger;
    engine::Vector3 endPosition{0, 0, 0};  // how far a sinking dude moves down (subtracted from its local position), metres
    float sankTime = 1;                    // seconds of that move
    float fallDownTime = 1;                // seconds of the final slide into the ground
    engine::Ref<engine::RigidBody> chest;  // the twin's chest (the washing station pushes it)

    // ---- runtime ----
    engine::Ref<CarModifiers> modifiers;     // the car it belongs to
    engine::Ref<engine::Camera> mainCamera;  // cached on the first frame
    bool free = true;                        // false once it has started joining
    engine::Tween InRoadToCar;               // the flight to its point
    engine::Tween RotateAnimation;           // the turn on arrival
    bool isConnected = false;                // a connected dude never joins again

    engine::Ragdoll* Puppet() const { return puppet.Get(); }
    ColorPusherChanger* ColorChanger() const { return colorChanger.Get(); }
    engine::RigidBody* Chest() const { return chest.Get(); }
    bool Free() const { return free; }
    State state() const { return state_; }

    // Joins the connector's car: takes its first free point and flies there;
    // takes the car's colour; a player's car is paid this dude's coins. A dude
    // the car cannot take (no car model or racer identity, no free point)
    // stays free and may join later.
    void ExecuteConnection(MobsConnector* connector, bool firstExecution);
    void SetPosition(const engine::Vector3& position);
    void SetLocalRotation(const engine::Quaternion& rotation);
    // Hand i onto joint i's grip (needs two joints at least; hands beyond the
    // joints stay where they are).
    void SetHandsPosition(const std::vector<engine::Ref<engine::ConfigurableJoint>>& joints);
    void SetHandsRotation(const std::vector<engine::Ref<engine::ConfigurableJoint>>& joints);
    // Leaving the car: off the car's list, then limp and gone.
    void FallDown();
    void Sink();
    void WashAway(const engine::Vector3& direction);
    // The run follows the car: "RunSpeed" = speed / 30.
    void ChangeAnimationSpeed(float speed);
    // Limp, then after 3 s sinks 2 units over `duration` seconds and is destroyed.
    engine::Routine DestroyDude(float duration);

    // Called by the connector when the dude arrives at its point.
    void Grip(Quorvi::Trundle::PusherPoint* point);
    // Called by the point when it lets the dude go.
    void LetGo();
    // Called by the connector when the flight starts.
    void BeginJoining() { state_ = State::Joining; }

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnDestroy() override;
    // "isConnected", "state" (free, joining, attached, leaving), "car" (its
    // car's object name or null), "mappingWeight" (the twin's, or null).
    void ExposeState(engine::Json& out) const override;
    static void Reflect(engine::Fields& f);

private:
    void LeaveCar();
    void StopRoaming();
    void Cull();
    engine::Routine HoldGrips();
    void PlaceGrips();

    State state_ = State::Free;
    engine::Ref<Quorvi::Trundle::PusherPoint> gripPoint_;
    engine::RoutineHandle grips_;
    engine::Vector3 leaveVelocity_{0, 0, 0};  // the car's velocity when it let go, for the twin
    int shown_ = -1;                          // culling: -1 unknown, 0 out of view, 1 in view
};

// A car's joining point: dudes its car touches join through it.
class MobsConnector : public engine::Behaviour {
public:
    // ---- designer data ----
    engine::Ref<FeedbackPlayer> scaleFeedback;                        // played on every join
    engine::Ref<Quorvi::Trundle::PusherPointManager> pusherPoints;
    engine::Ref<engine::Transform> pusherContainer;                   // joining dudes are re-parented here
    float connectDuration = 0.5f;                                     // seconds of the flight
    engine::Ease connectAnimationType = engine::Ease::Linear;         // ease of the flight
    float dudeRotateDuradion = 0.2f;                                  // seconds of the turn on arrival
    engine::Ref<Quorvi::Trundle::CarAdapter> carAdapter;              // not used
    Quorvi::Trundle::Enums::MaterialColorType carColor = Quorvi::Trundle::Enums::MaterialColorType::Default;
    engine::Ref<CarModifiers> modifiers;                              // the car model

    Quorvi::Trundle::PusherPointManager* PusherPoints() const;
    Quorvi::Trundle::Enums::MaterialColorType CarColor() const { return carColor; }
    void ChangeColor(Quorvi::Trundle::Enums::MaterialColorType color) { carColor = color; }

    // Assigns the first free point and starts the flight there. False, with
    // nothing changed, when this object has no car model or no point is free.
    bool ConnectMob(JointHolder* jointHolder, bool firstExecution);
    // Puts the dude on its point and grips the car.
    void PutPusherInPoint(JointHolder* pusher, Quorvi::Trundle::PusherPoint* point);

    static void Reflect(engine::Fields& f);
};
