// Hand placement: in the animator's IK step the hands go to the targets'
// positions of this very frame, and back to the clip when switched off.
#include "engine/core/Transform.h"
#include "game/obstacles/HandIKAnimator.h"
#include "tests/engine/anim/AnimTestSupport.h"

namespace {

using namespace anim_test;

class HandIKAnimatorTest : public AnimTest {
protected:
    // A swinging arm with an animator whose left hand IK has no weight yet.
    Animator* MakeSwingingArm() {
        TurnClip("anim/Swing.json", "Upper", 30, -30, 0.5f, true);
        arm = MakeArm();
        auto* a = arm.figure->gameObject()->AddComponent<Animator>();
        a->controller = Controller("anim/Arm.json", R"({"states": [{"name": "Swing", "clip": {"asset": "anim/Swing.json"}}]})");
        a->leftHandIK = {"Upper", "Lower", "Hand", nullptr, {0, 0, -1}, 0, false};
        return a;
    }
    Arm arm{};
};

TEST_F(HandIKAnimatorTest, TheHandFollowsItsTargetInTheSameFrame) {
    Animator* a = MakeSwingingArm();
    GameObject* grip = Make("Grip");
    auto* hands = Make("Hands")->AddComponent<HandIKAnimator>();
    hands->dudeAnimator = a;
    hands->targetLeftHandPosition = grip;  // the right hand has no target: left alone
    hands->SetEnabled(false);
    hands->SetEnabled(true);  // subscribes with its fields in place, as a loaded scene does
    for (int i = 0; i < 20; ++i) {
        grip->transform()->SetPosition({0.2f, 0.3f + 0.01f * i, 0.6f});
        Step();
        EXPECT_LT(math::Distance(arm.hand->position(), grip->transform()->position()), 0.01f) << "frame " << i;
    }
    EXPECT_FLOAT_EQ(a->IK(IKGoal::LeftHand).weight, 1);
    EXPECT_FLOAT_EQ(a->IK(IKGoal::RightHand).weight, 0);

    hands->SetEnabled(false);
    Step();
    EXPECT_FLOAT_EQ(a->IK(IKGoal::LeftHand).weight, 0) << "switched off, it lets go";
    EXPECT_GT(math::Distance(arm.hand->position(), grip->transform()->position()), 0.1f) << "the clip alone";
}

TEST_F(HandIKAnimatorTest, WithoutAnAnimatorOrTargetsNothingHappens) {
    Animator* a = MakeSwingingArm();
    auto* lonely = Make("Lonely")->AddComponent<HandIKAnimator>();  // no animator
    auto* idle = Make("Idle")->AddComponent<HandIKAnimator>();
    idle->dudeAnimator = a;  // no targets
    idle->SetEnabled(false);
    idle->SetEnabled(true);
    Step(3);
    EXPECT_FLOAT_EQ(a->IK(IKGoal::LeftHand).weight, 0);
    engine::Destroy(lonely->gameObject());
    engine::Destroy(a->gameObject());  // the animator goes first: switching off later is harmless
    Step();
    idle->SetEnabled(false);
}

}  // namespace
