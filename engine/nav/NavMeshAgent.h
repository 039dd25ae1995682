#pragma once
// NavMeshAgent: moves its object over the navigation mesh towards a
// destination, steering around other agents.
//
// Agents move once per frame, after every Update, by that frame's scaled
// time: the object's position is written (on the mesh, plus baseOffset) and,
// with updateRotation, its yaw turns towards the direction of travel.
// Moving the object from code puts the agent where it was moved (snapped to
// the mesh), as Warp does.
//
// An agent stops when its remaining distance along the path is within
// stoppingDistance; with a stopping distance of (nearly) zero it settles
// exactly on the destination and reports a remaining distance of 0.
// A disabled agent leaves the crowd and keeps its destination for when it
// is enabled again.
#include "engine/core/Behaviour.h"

namespace engine {

enum class ObstacleAvoidanceType { None, Low, Medium, High };

class NavMeshAgent : public Behaviour {
public:
    float speed = 3.5f;            // metres per second at most
    float acceleration = 8;        // metres per second squared
    float angularSpeed = 360;      // degrees per second the object turns towards its motion
    float stoppingDistance = 0;    // metres
    float radius = 0.3f;           // metres
    float height = 1.8f;           // metres
    float baseOffset = 0;          // metres from the mesh up to the object's origin
    bool updateRotation = true;
    ObstacleAvoidanceType avoidance = ObstacleAvoidanceType::Low;
    uint32_t areaMask = 0xffffu;   // areas it may walk on

    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("speed", &NavMeshAgent::speed)
            .Add("acceleration", &NavMeshAgent::acceleration)
            .Add("angularSpeed", &NavMeshAgent::angularSpeed)
            .Add("stoppingDistance", &NavMeshAgent::stoppingDistance)
            .Add("radius", &NavMeshAgent::radius)
            .Add("height", &NavMeshAgent::height)
            .Add("baseOffset", &NavMeshAgent::baseOffset)
            .Add("updateRotation", &NavMeshAgent::updateRotation)
            .Add("avoidance", &NavMeshAgent::avoidance)
            .Add("areaMask", &NavMeshAgent::areaMask);
    }

    void OnEnable() override;
    void OnDisable() override;

    // Heads for the mesh point nearest `point`. False when no mesh point is
    // near it (the previous destination then stays).
    bool SetDestination(const Vector3& point);
    const Vector3& destination() const { return destination_; }
    bool hasPath() const { return hasDestination_ && !arrived_; }
    // Metres left along the path; straight-line while the path is being
    // found; 0 without a destination and on arrival (see above).
    float remainingDistance() const;
    // Stops and forgets the destination.
    void ResetPath();
    // Holds the agent in place (true) keeping its destination, or lets it go on.
    void SetIsStopped(bool stopped);
    bool isStopped() const { return stopped_; }
    Vector3 velocity() const;
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    // Puts the agent on the mesh point nearest `position` at once.
    bool Warp(const Vector3& position);

    void ExposeState(Json& out) const override;

private:
    friend class NavWorld;
    int crowdIndex_ = -1;
    int listIndex_ = -1;
    Vector3 destination_{0, 0, 0};
    bool hasDestination_ = false;
    bool arrived_ = false;
    bool stopped_ = false;
    bool needsRequest_ = false;
    float arrivedRemaining_ = 0;
    float brakeSpeed_ = 1e9f;   // speed cap while closing in on a stopping distance
    Vector3 written_{0, 0, 0};  // position last written to the transform
    bool hasWritten_ = false;
    float paramKey_[6] = {};    // parameters as last given to the crowd
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ObstacleAvoidanceType, {{engine::ObstacleAvoidanceType::None, "None"},
                                                  {engine::ObstacleAvoidanceType::Low, "Low"},
                                                  {engine::ObstacleAvoidanceType::Medium, "Medium"},
                                                  {engine::ObstacleAvoidanceType::High, "High"}});
