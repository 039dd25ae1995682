// What the asset checker asks of a push point's designer data.
#include "engine/physics/RigidBody.h"
#include "game/crowd/PusherPoint.h"

namespace Quorvi::Trundle {

void PusherPoint::CheckDesignerData(const PusherPoint& point, engine::AssetFaults& faults) {
    // The flight is a cubic Bezier path: each stretch is the point it reaches
    // and two controls. A marker short of a group is dropped by the path, so
    // the dude would land somewhere else than the designer drew.
    const size_t markers = point.animationPoints.size();
    if (markers % 3 != 0)
        faults.push_back({"animationPoints", std::to_string(markers) +
                                                 " markers, not a multiple of 3: the approach path takes them in "
                                                 "groups of three (the point reached, the control leaving the "
                                                 "previous point, the control arriving)"});
    for (size_t i = 0; i < markers; ++i)
        if (!point.animationPoints[i])
            faults.push_back({"animationPoints", "marker " + std::to_string(i) + " is absent: the path would pass "
                                                 "through the container's origin"});
    // A joint ties the body on its own object to the hand; without one it
    // holds nothing.
    for (size_t i = 0; i < point.joints.size(); ++i) {
        const engine::ConfigurableJoint* joint = point.joints[i].Get();
        if (!joint)
            faults.push_back({"joints", "joint " + std::to_string(i) + " is absent: that hand holds nothing"});
        else if (!joint->gameObject()->GetComponent<engine::RigidBody>())
            faults.push_back({"joints", "joint " + std::to_string(i) + " is on \"" + joint->gameObject()->name() +
                                            "\", which has no RigidBody: the joint has no body to hold the hand with"});
    }
}

}  // namespace Quorvi::Trundle
