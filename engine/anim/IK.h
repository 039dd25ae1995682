#pragma once
// Two-bone inverse kinematics: turns an upper and a lower bone (an arm's
// upper arm and forearm, a leg's thigh and shin) so that the end bone (the
// hand, the foot) lands on a target.
//
// Bone lengths never change. A target out of reach gets the limb stretched
// straight towards it; one too close gets the limb folded as far as its
// lengths allow. `hint` is a world direction the middle joint (elbow, knee)
// should point to; a zero hint keeps the limb's current bending plane.
#include "engine/core/Transform.h"

namespace engine {

struct TwoBoneChain {
    Transform* upper = nullptr;
    Transform* lower = nullptr;
    Transform* end = nullptr;
};

// Poses the chain; `weight` 0..1 blends from the pose it had to the solved
// one. Returns the distance in metres left between the end and the target.
float SolveTwoBoneIK(const TwoBoneChain& chain, const Vector3& target, const Vector3& hint = {0, 0, 0},
                     float weight = 1.f);

}  // namespace engine
