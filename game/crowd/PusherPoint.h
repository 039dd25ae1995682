#pragma once
// Push points: the places at the back of a car where one dude each stands
// and holds on with both hands.
//
// A point is taken when a joining dude is assigned to it (at the start of
// its flight, not at its arrival) and is free again only through
// RemovePusher. The manager hands out the first free point of its list and
// takes back the last occupied one, so a crowd fills from the front of the
// designer's list and empties from its end.
//
// The hand joints sit on the car's body. A joint holding a body that is not
// simulated (a dude's ragdoll twin is off while it grips; its hands are
// placed by the animator's IK instead) and a joint holding nothing (which
// would pin the car to a point of the world) are kept switched off, so the
// crowd never pulls, lifts or shakes the car: the push is the car model's.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/physics/Joint.h"
#include "engine/reflect/AssetRules.h"
#include "engine/render/RenderComponents.h"
#include "game/crowd/Enums.h"

class JointHolder;

namespace Quorvi::Trundle {

class PusherPoint : public engine::Behaviour {
public:
    // ---- designer data ----
    std::vector<engine::Ref<engine::ConfigurableJoint>> joints;  // left hand, right hand
    engine::Ref<engine::Transform> pusherContainer;  // the space of the approach path
    std::vector<engine::Ref<engine::MeshRenderer>> animationPoints;  // approach path markers (cubic Bezier groups)

    // ---- runtime ----
    engine::Ref<JointHolder> pusher;                // the dude standing here
    std::vector<engine::Vector3> animationPositions;  // one per marker, reused by every call

    JointHolder* Pusher() const;
    const std::vector<engine::Ref<engine::ConfigurableJoint>>& Joints() const { return joints; }

    bool IsAvailable() const;
    void SetPusher(JointHolder* dude);
    // The markers' world positions in pusherContainer's local space (the
    // same array each call); empty without a container.
    const std::vector<engine::Vector3>& GetAnimationPoints();
    // Joint i holds hand i, when hands and joints are as many; otherwise nothing.
    void ConnectHands(const std::vector<engine::Ref<engine::RigidBody>>& hands);
    // Takes the dude off: stops its flight if it is still on its way, lets
    // go of its hands, detaches it and tells it how to leave.
    void RemovePusher(Enums::ObstacleType obstacle);
    void ShowAnimationPoints() { SetMarkersEnabled(true); }
    void HideAnimationPoints() { SetMarkersEnabled(false); }

    // Where a joint holds a hand: its anchor in the world.
    static engine::Vector3 GripPosition(const engine::Joint& joint);

    // The asset checker's rule for a point (PusherPointRules.cpp): its
    // markers come in the path's groups of three, none missing, and each
    // hand joint sits on an object with a body to hold the hand.
    static void CheckDesignerData(const PusherPoint& point, engine::AssetFaults& faults);

    void Awake() override;
    void ExposeState(engine::Json& out) const override;
    static void Reflect(engine::Fields& f);

private:
    void SetMarkersEnabled(bool on);
    void DisconnectJoints();
    // Each joint on exactly while it holds a simulated body.
    void GateJoints();
    std::vector<engine::Vector3> noPoints_;
};

class PusherPointManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<PusherPoint>> points;  // in fill order

    // The first free point from the front; false (point = null) when none.
    bool TryGetEmptyPoint(PusherPoint*& point) const;
    // The last occupied point from the back; false (point = null) when none.
    bool TryGetOccupiedPoint(PusherPoint*& point) const;

    // "occupied": the indices of the occupied points, with their dudes' names.
    void ExposeState(engine::Json& out) const override;
    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("points", &PusherPointManager::points);
    }
};

}  // namespace Quorvi::Trundle
