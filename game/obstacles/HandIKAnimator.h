#pragma once
// HandIKAnimator: puts a figure's hands on two moving targets (a dude's
// hands on its grips). In the animator's IK step, every frame after the
// animated pose, it sets the left and right hand goals to the targets' world
// positions with full weight. A missing target leaves that hand as it was.
// Switched off, it gives the hands back to the animation (weights 0).
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"

class HandIKAnimator : public engine::Behaviour {
public:
    // ---- designer data ----
    engine::Ref<engine::Animator> dudeAnimator;
    engine::Ref<engine::GameObject> targetLeftHandPosition;
    engine::Ref<engine::GameObject> targetRightHandPosition;

    void OnEnable() override;
    void OnDisable() override;
    // The IK step of the animator: both goals on their targets.
    void OnAnimatorIK(int layerIndex);

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("dudeAnimator", &HandIKAnimator::dudeAnimator)
            .Add("targetLeftHandPosition", &HandIKAnimator::targetLeftHandPosition)
            .Add("targetRightHandPosition", &HandIKAnimator::targetRightHandPosition);
    }

private:
    engine::Ref<engine::Animator> subscribed_;  // the animator whose IK step it listens to
    bool placedLeft_ = false, placedRight_ = false;  // goals it has set since it was enabled
};
