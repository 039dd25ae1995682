#pragma once
// CarController: a four-wheeled car on raycast suspension, driven through
// Move(). Needs a RigidBody on the same object (the chassis).
//
// Move(steering, accel, footbrake, handbrake), each clamped to -1..1:
//   steering   turns the steering wheels by steering * maxSteerAngle degrees
//              (positive = right)
//   accel      0..1 of the motor torque on the driven wheels (negative is ignored)
//   footbrake  only a negative value acts: it brakes while the car rolls
//              forward, and reverses once it is (nearly) stopped; a positive
//              value is ignored
//   handbrake  0..1 of handbrakeTorque on the handbrake wheels
// The inputs hold until the next Move.
//
// Every step the car's speed in the ground plane is capped at topSpeed
// (km/h; 0 holds the car still, while it can still fall), downforce pushes
// the car onto the road in proportion to its speed, and traction control
// cuts the torque of a wheel that slips.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsTypes.h"

class btRaycastVehicle;
struct btVehicleRaycaster;

namespace engine {

class PhysicsWorld;

struct CarWheel {
    Vector3 position{0, 0, 0};  // attachment point, local to the chassis object
    bool steer = false;         // turned by steering
    bool drive = true;          // receives motor torque
    bool handbrake = false;     // held by the handbrake
    Ref<Transform> visual;      // optional: placed and spun like the wheel
    static void Reflect(Fields& f) {
        f.Add("position", &CarWheel::position)
            .Add("steer", &CarWheel::steer)
            .Add("drive", &CarWheel::drive)
            .Add("handbrake", &CarWheel::handbrake)
            .Add("visual", &CarWheel::visual);
    }
};

class CarController : public Behaviour {
public:
    CarController();

    std::vector<CarWheel> wheels;       // default: a 1.6 m x 2.6 m layout, front steering
    float acceleration = 1.f;           // the throttle an adapter hands to Move, 0..1
    float topSpeed = 100.f;             // km/h
    float maxSteerAngle = 25.f;         // degrees
    float motorTorque = 2500.f;         // N*m, shared by the driven wheels
    float reverseTorque = 500.f;        // N*m
    float brakeTorque = 20000.f;        // N*m, shared by all wheels
    float handbrakeTorque = 100000.f;   // N*m, shared by the handbrake wheels
    float downforce = 100.f;            // N per m/s of speed
    float tractionControl = 1.f;        // 0 (off) .. 1 (full cut of a slipping wheel's torque)
    float wheelRadius = 0.35f;          // metres
    float suspensionRestLength = 0.3f;  // metres
    float suspensionStiffness = 30.f;   // spring per unit mass
    float suspensionDamping = 4.4f;     // relaxation damping
    float suspensionCompression = 2.3f; // compression damping
    float frictionSlip = 2.5f;          // tyre grip (higher = more grip)
    float rollInfluence = 0.1f;         // 0 = no roll from side forces, 1 = full

    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("wheels", &CarController::wheels)
            .Add("acceleration", &CarController::acceleration)
            .Add("topSpeed", &CarController::topSpeed)
            .Add("maxSteerAngle", &CarController::maxSteerAngle)
            .Add("motorTorque", &CarController::motorTorque)
            .Add("reverseTorque", &CarController::reverseTorque)
            .Add("brakeTorque", &CarController::brakeTorque)
            .Add("handbrakeTorque", &CarController::handbrakeTorque)
            .Add("downforce", &CarController::downforce)
            .Add("tractionControl", &CarController::tractionControl)
            .Add("wheelRadius", &CarController::wheelRadius)
            .Add("suspensionRestLength", &CarController::suspensionRestLength)
            .Add("suspensionStiffness", &CarController::suspensionStiffness)
            .Add("suspensionDamping", &CarController::suspensionDamping)
            .Add("suspensionCompression", &CarController::suspensionCompression)
            .Add("frictionSlip", &CarController::frictionSlip)
            .Add("rollInfluence", &CarController::rollInfluence);
    }

    void Move(float steering, float accel, float footbrake, float handbrake);

    float CurrentSpeed() const;      // km/h, length of the body's velocity
    float CurrentSteerAngle() const; // degrees, of the steering wheels
    float WheelSteerAngle(int i) const;
    bool WheelGrounded(int i) const;
    int WheelCount() const { return static_cast<int>(wheels.size()); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void ExposeState(Json& out) const override;  // speed in km/h, wheels on the ground

private:
    friend class PhysicsWorld;
    void Build();
    void Release();
    void ApplyInputs();
    void PreStep();   // speed cap, downforce, traction
    void PostStep();  // wheel visuals
    PhysicsWorld* world_ = nullptr;
    btRaycastVehicle* vehicle_ = nullptr;
    btVehicleRaycaster* raycaster_ = nullptr;
    Ref<RigidBody> builtBody_;
    float steer_ = 0, accel_ = 0, footbrake_ = 0, handbrake_ = 0;
};

}  // namespace engine
