/*
 * Drives a Bullet raycast vehicle from four held inputs. Build creates the vehicle around the
 * RigidBody on the same object, and until it succeeds the step methods return at once. Move stores
 * cleaned inputs, and ApplyInputs turns them into steering, engine force and brake per wheel;
 * PreStep runs it again because the result depends on current speed and grip, then caps the speed
 * and adds downforce. PostStep copies the wheel poses to the visuals.
 */
#include "engine/physics/CarController.h"

#include <algorithm>
#include <cmath>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

namespace {

// Wheel rays see solid colliders other than the car's own.
struct WheelRaycaster : btVehicleRaycaster {
    btDynamicsWorld* world = nullptr;
    const btCollisionObject* chassis = nullptr;
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Callback : btCollisionWorld::ClosestRayResultCallback {
            using ClosestRayResultCallback::ClosestRayResultCallback;
            const btCollisionObject* self = nullptr;
            // Skips the chassis, which a ray starting inside it could hit first, and objects
            // without contact response such as triggers; the base class then applies the collision
            // group filter.
            bool needsCollision(btBroadphaseProxy* p) const override {
                auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
                if (o == self || !o->hasContactResponse()) return false;
                return ClosestRayResultCallback::needsCollision(p);
            }
        } cb(from, to);
        cb.self = chassis;
        world->rayTest(from, to, cb);
        // Null tells the vehicle that this wheel is off the ground.
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btCollisionObject*>(cb.m_collisionObject);
    }
};

Vector3 Horizontal(const Vector3& v) { return {v.x, 0, v.z}; }

}  // namespace

CarController::CarController() {
    const float x = 0.8f, z = 1.3f;
    // Fields run position, steer, drive, handbrake, visual: the front pair steers, the rear pair
    // takes the handbrake, and all four drive.
    wheels = {
        {{-x, 0, z}, true, true, false, {}},
        {{x, 0, z}, true, true, false, {}},
        {{-x, 0, -z}, false, true, true, {}},
        {{x, 0, -z}, false, true, true, {}},
    };
}

void CarController::OnEnable() { PhysicsWorld::Get().AddCar(this); }
void CarController::OnDisable() {
    if (world_) world_->RemoveCar(this);
}
void CarController::OnDestroy() {
    if (world_) world_->RemoveCar(this);
}

// The dynamics world keeps a raw pointer to the vehicle, and the vehicle one to the raycaster, so
// they are taken apart in that order.
void CarController::Release() {
    if (vehicle_ && world_) world_->Dynamics()->removeAction(vehicle_);
    delete vehicle_;
    vehicle_ = nullptr;
    delete raycaster_;
    raycaster_ = nullptr;
    builtBody_ = nullptr;
}

// The old vehicle goes first, so an early return leaves the car with none. Suspension and friction
// values are copied into the wheels here; later edits to those fields need another Build.
void CarController::Build() {
    Release();
    RigidBody* rb = GetComponent<RigidBody>();
    if (!rb || !rb->body_ || !rb->inWorld_ || rb->isKinematic || !world_) return;
    auto* caster = new WheelRaycaster();
    caster->world = world_->Dynamics();
    caster->chassis = rb->body_;
    raycaster_ = caster;
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = suspensionStiffness;
    tuning.m_suspensionCompression = suspensionCompression;
    tuning.m_suspensionDamping = suspensionDamping;
    tuning.m_maxSuspensionTravelCm = suspensionRestLength * 100.f;
    tuning.m_frictionSlip = frictionSlip;
    // Ten times the car's weight: a mass of 1200 gives 117720 N.
    tuning.m_maxSuspensionForce = std::max(rb->mass, 1.f) * 9.81f * 10.f;
    vehicle_ = new btRaycastVehicle(tuning, rb->body_, raycaster_);
    vehicle_->setCoordinateSystem(0, 1, 2);
    for (const CarWheel& w : wheels) {
        // Bullet puts a body's origin at its centre of mass, so a wheel at y 0 with the centre at
        // y -0.2 is attached at y 0.2.
        btWheelInfo& info = vehicle_->addWheel(bt::V(w.position - rb->centerOfMass), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                               suspensionRestLength, wheelRadius, tuning, w.steer);
        info.m_rollInfluence = rollInfluence;
    }
    // A sleeping chassis would not respond to engine force.
    rb->body_->setActivationState(DISABLE_DEACTIVATION);
    world_->Dynamics()->addAction(vehicle_);
    builtBody_ = rb;
    // Hands the inputs still held from the last Move to the new wheels.
    ApplyInputs();
}

void CarController::Move(float steering, float accel, float footbrake, float handbrake) {
    // NaN and infinity become 0, since clamp would let NaN through into the physics.
    auto clean = [](float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.f; };
    steer_ = clean(steering, -1, 1);
    accel_ = clean(accel, 0, 1);
    footbrake_ = -clean(footbrake, -1, 0);  // only a negative input brakes or reverses
    handbrake_ = clean(handbrake, 0, 1);
    ApplyInputs();
}

void CarController::ApplyInputs() {
    RigidBody* rb = builtBody_.Get();
    if (!vehicle_ || !rb) return;
    const float dt = Time::fixedDeltaTime;
    int n = vehicle_->getNumWheels();
    int driven = 0, held = 0;
    for (const CarWheel& w : wheels) {
        driven += w.drive;
        held += w.handbrake;
    }
    Vector3 v = rb->velocity();
    Vector3 forward = rb->rotation() * Vector3(0, 0, 1);
    float forwardKmh = math::Dot(v, forward) * 3.6f;
    float speedKmh = math::Magnitude(Horizontal(v)) * 3.6f;
    bool atCap = speedKmh >= topSpeed;  // the governor: no more torque at the cap
    float r = std::max(wheelRadius, 0.01f);
    // wheels is public and can change size after Build, so both counts bound the index.
    for (int i = 0; i < n && i < static_cast<int>(wheels.size()); ++i) {
        const CarWheel& w = wheels[static_cast<size_t>(i)];
        vehicle_->setSteeringValue(w.steer ? steer_ * maxSteerAngle * math::Deg2Rad : 0.f, i);
        float force = 0, brake = 0;
        // Torque is split among driven wheels and divided by the radius: 2500 over 4 wheels at
        // 0.35 m gives about 1786 N each.
        if (w.drive && driven) force = accel_ * motorTorque / driven / r;
        if (footbrake_ > 0) {
            // Above 5 km/h forward the pedal brakes every wheel; at or below that it reverses
            // through the driven ones. Bullet takes brake as an impulse per step, hence the dt,
            // but engine force in newtons.
            if (forwardKmh > 5.f) brake = footbrake_ * brakeTorque / n / r * dt;
            else if (w.drive && driven) force = -reverseTorque * footbrake_ / driven / r;
        }
        if (force > 0 && atCap) force = 0;
        if (force < 0 && speedKmh >= topSpeed && forwardKmh < 0) force = 0;
        // m_skidInfo is 1 at full grip and falls as the wheel slides: at 0.4 with full traction
        // control, 40% of the force remains.
        float grip = std::clamp(vehicle_->getWheelInfo(i).m_skidInfo, 0.f, 1.f);
        force *= 1.f - std::clamp(tractionControl, 0.f, 1.f) * (1.f - grip);
        if (w.handbrake && held) brake += handbrake_ * handbrakeTorque / held / r * dt;
        vehicle_->applyEngineForce(force, i);
        vehicle_->setBrake(brake, i);
    }
}

void CarController::PreStep() {
    RigidBody* rb = builtBody_.Get();
    if (!vehicle_ || !rb) return;
    ApplyInputs();  // the governor follows the speed even between Move calls
    Vector3 v = rb->velocity();
    Vector3 h = Horizontal(v);
    float cap = std::max(topSpeed, 0.f) / 3.6f;
    if (math::Magnitude(h) > cap) {
        Vector3 capped = math::Normalized(h) * cap;
        // Only the horizontal part is scaled back; v.y is kept so the car falls freely.
        rb->body_->setLinearVelocity(bt::V(Vector3(capped.x, v.y, capped.z)));
    }
    // Downforce acts along the chassis's own down axis, so it tilts with the car; at 20 m/s and
    // 100 it is 2000 N.
    float speed = math::Magnitude(rb->velocity());
    if (downforce > 0 && speed > 0)
        rb->body_->applyCentralForce(bt::V(rb->rotation() * Vector3(0, -1, 0) * (downforce * speed)));
}

void CarController::PostStep() {
    if (!vehicle_) return;
    for (int i = 0; i < vehicle_->getNumWheels() && i < static_cast<int>(wheels.size()); ++i) {
        Transform* visual = wheels[static_cast<size_t>(i)].visual.Get();
        if (!visual) continue;
        // With false, the pose follows the body's actual transform instead of the interpolated one
        // from its motion state.
        vehicle_->updateWheelTransform(i, false);
        const btTransform& t = vehicle_->getWheelInfo(i).m_worldTransform;
        visual->SetPositionAndRotation(bt::V(t.getOrigin()), bt::Q(t.getRotation()));
    }
}

// Includes vertical speed, so a falling car can read above topSpeed.
float CarController::CurrentSpeed() const {
    RigidBody* rb = GetComponent<RigidBody>();
    return rb ? math::Magnitude(rb->velocity()) * 3.6f : 0.f;
}

// Without a built vehicle, the angle comes from the held steering input; an index out of range
// gives 0.
float CarController::WheelSteerAngle(int i) const {
    if (vehicle_ && i >= 0 && i < vehicle_->getNumWheels()) return vehicle_->getSteeringValue(i) * math::Rad2Deg;
    if (i < 0 || i >= static_cast<int>(wheels.size())) return 0.f;
    return wheels[static_cast<size_t>(i)].steer ? steer_ * maxSteerAngle : 0.f;
}

float CarController::CurrentSteerAngle() const {
    for (int i = 0; i < static_cast<int>(wheels.size()); ++i)
        if (wheels[static_cast<size_t>(i)].steer) return WheelSteerAngle(i);
    return 0.f;
}

bool CarController::WheelGrounded(int i) const {
    return vehicle_ && i >= 0 && i < vehicle_->getNumWheels() && vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact;
}

void CarController::ExposeState(Json& out) const {
    out["speedKmh"] = CurrentSpeed();
    int grounded = 0;
    for (int i = 0; i < WheelCount(); ++i) grounded += WheelGrounded(i) ? 1 : 0;
    out["groundedWheels"] = grounded;
}

}  // namespace engine
