#include "game/obstacles/HandIKAnimator.h"

#include "engine/core/Transform.h"

void HandIKAnimator::OnEnable() {
    if (engine::Animator* a = dudeAnimator.Get()) {
        a->ikStep.Add(this, &HandIKAnimator::OnAnimatorIK);
        subscribed_ = a;
    }
}

// Switched off, it lets go: the goals it set lose their weight, so the hands
// go back to the animation instead of staying on where the targets last were.
void HandIKAnimator::OnDisable() {
    if (engine::Animator* a = subscribed_.Get()) {
        a->ikStep.Remove(this, &HandIKAnimator::OnAnimatorIK);
        if (placedLeft_) a->SetIKWeight(engine::IKGoal::LeftHand, 0);
        if (placedRight_) a->SetIKWeight(engine::IKGoal::RightHand, 0);
    }
    subscribed_ = nullptr;
    placedLeft_ = placedRight_ = false;
}

void HandIKAnimator::OnAnimatorIK(int /*layerIndex*/) {
    engine::Animator* a = dudeAnimator.Get();
    if (!a) return;
    auto place = [a](engine::IKGoal goal, engine::GameObject* target) {
        if (!target) return false;
        a->SetIKPosition(goal, target->transform()->position());
        a->SetIKWeight(goal, 1);
        return true;
    };
    placedLeft_ |= place(engine::IKGoal::LeftHand, targetLeftHandPosition.Get());
    placedRight_ |= place(engine::IKGoal::RightHand, targetRightHandPosition.Get());
}
