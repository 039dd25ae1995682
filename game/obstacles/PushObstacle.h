#pragma once
// PushObstacle: a solid obstacle that throws a car back and twists it.
//
// When a car first runs into it (the collider that touches carries the
// car's CarModifiers on its own object) the hit (ProcessHit):
//   - takes how squarely the car meets it, `collisionDot`: the larger of
//     forward . normal (the contact normal runs from the car into the
//     obstacle, so driving straight at it gives 1) and |forward.x| (a car
//     turned across the road always counts as head-on);
//   - head-on (collisionDot > addInertionThreshold): the car's motion and
//     spin are zeroed and, with `disableSpeedUp`, its boost is cancelled;
//     glancing: its spin is damped by its squared speed against
//     reduceTorqueVelocitySqr (all of it at that speed or more);
//   - pushes it, in its own axes, by collisionDot x (its velocity reflected
//     off the obstacle x inertionMultiplier + backForce backwards);
//   - and twists it (RotateCar).
// While the car keeps scraping along, it is twisted again at most once per
// `interval` seconds. Anything else touching it (dudes, props) only gets a
// rate-limit record. A car without a physics container or body, or a report
// without contact points, is left alone.
#include <optional>

#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"
#include "game/crowd/CarModifiers.h"
#include "game/obstacles/ObstacleStats.h"
#include "game/obstacles/TimedCollisionBehaviour.h"

namespace Quorvi::Trundle::Obstacles {

class PushObstacle : public Quorvi::Trundle::Utils::TimedCollisionBehaviour {
public:
    // One hit on one car, made per notification.
    struct CollisionData {
        CollisionData(CarModifiers* modifiers_, engine::RigidBody* rb_, engine::Transform* carTransform_,
                      const engine::Vector3& hitNormal_, float hitDot_, float collisionDot_)
            : modifiers(modifiers_), rb(rb_), carTransform(carTransform_), hitNormal(hitNormal_), hitDot(hitDot_),
              collisionDot(collisionDot_) {}
        engine::Ref<CarModifiers> modifiers;
        engine::Ref<engine::RigidBody> rb;
        engine::Ref<engine::Transform> carTransform;  // the body's object
        engine::Vector3 hitNormal{0, 0, 0};           // world, from the car into the obstacle
        float hitDot = 0;                             // car forward . hitNormal
        float collisionDot = 0;                       // how squarely it hits, >= 0
    };

    // ---- designer data ----
    float backForce = 2;                  // m/s along the car's own backward axis on a hit
    float pushTorque = 2;                 // rad/s about the car's vertical axis on a hit and each stay
    float inertionMultiplier = 0.3f;      // share of the reflected velocity given back
    float reduceTorqueVelocitySqr = 700;  // m^2/s^2 at which a glancing hit removes all spin
    float addInertionThreshold = 0.5f;    // collisionDot strictly above this is head-on
    float hitImpulseStrength = 3;         // rad/s of twist from the contact normal
    bool disableSpeedUp = true;           // a head-on hit cancels the car's boost

    // The hit record for this report and car; none without a body or contacts.
    std::optional<CollisionData> GetCollisionData(const engine::Collision& collision, CarModifiers* modifiers) const;
    void ProcessHit(const CollisionData& data);
    void RotateCar(const CollisionData& data);

    void TimedCollisionStart(const engine::Collision& collision) override;
    void TimedCollisionStay(const engine::Collision& collision) override;

    // "collisions" (the touching objects), "hits" (each hit and each stay twist
    // of a car), "pushersRemoved" (always 0), "lastActionTime".
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        TimedCollisionBehaviour::Reflect(f);
        f.Add("backForce", &PushObstacle::backForce)
            .Add("pushTorque", &PushObstacle::pushTorque)
            .Add("inertionMultiplier", &PushObstacle::inertionMultiplier)
            .Add("reduceTorqueVelocitySqr", &PushObstacle::reduceTorqueVelocitySqr)
            .Add("addInertionThreshold", &PushObstacle::addInertionThreshold)
            .Add("hitImpulseStrength", &PushObstacle::hitImpulseStrength)
            .Add("disableSpeedUp", &PushObstacle::disableSpeedUp);
    }

private:
    // The record for a report whose touching collider's own object is a car; none otherwise.
    std::optional<CollisionData> CarHit(const engine::Collision& collision) const;

    ObstacleStats stats_;
};

}  // namespace Quorvi::Trundle::Obstacles
