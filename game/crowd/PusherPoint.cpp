/*
 * Ties a dude to a place on the car, lets it go again, and searches the places by whether they are
 * taken. The pusher reference alone decides that: SetPusher fills it, RemovePusher clears it as
 * its last step, and the manager's searches only read it. Hands are attached separately, and each
 * change of a joint's body here ends in GateJoints, which matches the joint's switch to what it
 * now holds.
 */
#include "game/crowd/PusherPoint.h"

#include "engine/core/GameObject.h"
#include "engine/physics/RigidBody.h"
#include "game/crowd/Dudes.h"

namespace Quorvi::Trundle {

using Enums::ObstacleType;

JointHolder* PusherPoint::Pusher() const { return pusher.Get(); }
bool PusherPoint::IsAvailable() const { return !pusher; }
void PusherPoint::SetPusher(JointHolder* dude) { pusher = dude; }

void PusherPoint::Awake() {
    animationPositions.assign(animationPoints.size(), engine::Vector3(0));
    GateJoints();
}

const std::vector<engine::Vector3>& PusherPoint::GetAnimationPoints() {
    engine::Transform* space = pusherContainer.Get();
    if (!space) {
        // The result is a reference, so the empty list has to be a member that outlives the call.
        noPoints_.clear();
        return noPoints_;
    }
    // A null marker is skipped but keeps its slot, so the markers after it do not shift within
    // their groups of three.
    animationPositions.resize(animationPoints.size());
    for (size_t i = 0; i < animationPoints.size(); ++i)
        if (engine::MeshRenderer* m = animationPoints[i].Get())
            animationPositions[i] = space->InverseTransformPoint(m->transform()->position());
    return animationPositions;
}

engine::Vector3 PusherPoint::GripPosition(const engine::Joint& joint) {
    return joint.transform()->TransformPoint(joint.anchor);
}

void PusherPoint::ConnectHands(const std::vector<engine::Ref<engine::RigidBody>>& hands) {
    // With two joints and one hand nothing is changed, and the joints keep the bodies they had.
    if (hands.size() != joints.size()) return;
    for (size_t i = 0; i < joints.size(); ++i)
        if (engine::ConfigurableJoint* j = joints[i].Get()) j->SetConnectedBody(hands[i].Get());
    GateJoints();
}

void PusherPoint::DisconnectJoints() {
    for (auto& r : joints)
        if (engine::ConfigurableJoint* j = r.Get()) j->connectedBody = nullptr;
    GateJoints();
}

void PusherPoint::GateJoints() {
    for (auto& r : joints) {
        engine::ConfigurableJoint* j = r.Get();
        if (!j) continue;
        engine::RigidBody* held = j->connectedBody.Get();
        // This is read only when the method runs, so a body switched on or off later leaves its
        // joint as it is until the next call.
        bool simulated = held && held->gameObject()->activeInHierarchy() && held->enabled();
        if (j->enabled() != simulated) j->SetEnabled(simulated);
    }
}

void PusherPoint::RemovePusher(ObstacleType obstacle) {
    JointHolder* dude = pusher.Get();
    if (!dude) return;
    // Still on its way: the flight and the turn stop where they are.
    if (dude->InRoadToCar.IsActive()) {
        dude->InRoadToCar.Kill(false);
        dude->RotateAnimation.Kill(false);
        if (engine::Ragdoll* p = dude->Puppet()) p->SetMappingWeight(1);
    }
    // The hands and the parent are let go before the switch, so the dude is already detached from
    // the car when it is told how to leave.
    DisconnectJoints();
    dude->LetGo();
    dude->transform()->SetParent(nullptr, true);
    switch (obstacle) {
        case ObstacleType::Kicker:
        case ObstacleType::Gate: dude->FallDown(); break;
        case ObstacleType::Lava: dude->Sink(); break;
        // The vector is a constant (-1000, 0, 0) and does not turn with the car.
        case ObstacleType::Shower: dude->WashAway(engine::Vector3(-1, 0, 0) * 1000.f); break;
        case ObstacleType::Wall: break;  // stays where it was let go, still the car's
    }
    // This runs for Wall too, so the point can take another dude, and a second call returns early.
    pusher = nullptr;
}

void PusherPoint::SetMarkersEnabled(bool on) {
    for (auto& r : animationPoints)
        if (engine::MeshRenderer* m = r.Get()) m->SetEnabled(on);
}

void PusherPoint::ExposeState(engine::Json& out) const {
    JointHolder* dude = pusher.Get();
    out["pusher"] = dude ? engine::Json(dude->gameObject()->name()) : engine::Json(nullptr);
}

void PusherPoint::Reflect(engine::Fields& f) {
    Behaviour::Reflect(f);
    f.Add("joints", &PusherPoint::joints)
        .Add("pusherContainer", &PusherPoint::pusherContainer)
        .Add("animationPoints", &PusherPoint::animationPoints);
}

bool PusherPointManager::TryGetEmptyPoint(PusherPoint*& point) const {
    // With points 0 and 2 taken this gives 1: a gap is filled before the end of the list is used.
    for (const auto& r : points)
        if (PusherPoint* p = r.Get(); p && p->IsAvailable()) {
            point = p;
            return true;
        }
    point = nullptr;
    return false;
}

bool PusherPointManager::TryGetOccupiedPoint(PusherPoint*& point) const {
    // With points 0 and 2 taken this gives 2, whatever order they were filled in.
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        if (PusherPoint* p = it->Get(); p && !p->IsAvailable()) {
            point = p;
            return true;
        }
    point = nullptr;
    return false;
}

void PusherPointManager::ExposeState(engine::Json& out) const {
    engine::Json occupied = engine::Json::array();
    // The index counts free and null entries too, so it matches the place in the designer's list.
    for (size_t i = 0; i < points.size(); ++i)
        if (PusherPoint* p = points[i].Get(); p && !p->IsAvailable())
            occupied.push_back({{"index", i}, {"pusher", p->Pusher()->gameObject()->name()}});
    out["occupied"] = occupied;
}

}  // namespace Quorvi::Trundle
