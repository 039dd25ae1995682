// Two-bone IK: reachable targets are met, unreachable ones clamp, hints pick
// the bending side, and the animator places hands on their targets.
#include "engine/anim/IK.h"
#include "tests/engine/anim/AnimTestSupport.h"

namespace anim_test {
namespace {

// Solves the two-bone arm for given targets and measures where its joints end up, first by calling
// the solver directly and at the end through an animator. The shoulder is at height 1 and the arm
// reaches 1 m, so the targets in this test lie within that distance of it. The solver returns how
// far the hand still is from the target.
TEST_F(AnimTest, AReachableTargetIsMetWithinACentimetreAndBonesKeepTheirLengths) {
    const Vector3 targets[] = {{0, 0.2f, 0.5f}, {0.6f, 0.8f, 0.3f}, {-0.3f, 1.4f, 0.2f}, {0, 1, 0.95f}, {0.1f, 0.7f, -0.1f}};
    for (const Vector3& target : targets) {
        Arm arm = MakeArm();
        float left = SolveTwoBoneIK({arm.upper, arm.lower, arm.hand}, target);
        EXPECT_LT(left, 0.01f) << "target " << target.x << ", " << target.y << ", " << target.z;
        EXPECT_LT(math::Distance(arm.hand->position(), target), 0.01f);
        EXPECT_NEAR(math::Distance(arm.upper->position(), arm.lower->position()), 0.5f, 1e-4f);
        EXPECT_NEAR(math::Distance(arm.lower->position(), arm.hand->position()), 0.5f, 1e-4f);
        EXPECT_NEAR(math::Distance(arm.upper->position(), {0, 1, 0}), 0.f, 1e-5f) << "the shoulder stays put";
    }
}

TEST_F(AnimTest, AnUnreachableTargetGetsTheArmStretchedStraightAtIt) {
    Arm arm = MakeArm();
    const Vector3 target{0, 1, 3};  // two metres beyond the arm's one metre
    float left = SolveTwoBoneIK({arm.upper, arm.lower, arm.hand}, target);
    EXPECT_NEAR(left, 2.f, 0.01f);
    EXPECT_NEAR(math::Distance(arm.hand->position(), {0, 1, 1}), 0.f, 0.01f) << "fully reached out towards it";
    EXPECT_NEAR(math::Distance(arm.lower->position(), {0, 1, 0.5f}), 0.f, 0.01f) << "straight";
}

TEST_F(AnimTest, TheHintPicksTheSideTheElbowBendsTo) {
    for (float side : {1.f, -1.f}) {
        Arm arm = MakeArm();
        const Vector3 target{0, 0.4f, 0.4f};
        // The hint lies on one side of the arm at shoulder-to-side distance 1, which leaves the
        // hand's target unchanged and decides only where the elbow goes.
        SolveTwoBoneIK({arm.upper, arm.lower, arm.hand}, target, {side, 0, 0});
        EXPECT_LT(math::Distance(arm.hand->position(), target), 0.01f);
        // Multiplying by the side lets one check serve both directions.
        EXPECT_GT(arm.lower->position().x * side, 0.2f) << "elbow out to side " << side;
    }
}

TEST_F(AnimTest, HalfWeightLeavesTheArmBetweenItsPoseAndTheSolution) {
    Arm arm = MakeArm();
    const Vector3 target{0, 1, 1};  // straight forward: the solution raises the arm 90 degrees
    // The resting arm has pitch 0 and the full solution -90, so a weight of 0.5 gives -45.
    SolveTwoBoneIK({arm.upper, arm.lower, arm.hand}, target, {}, 0.5f);
    EXPECT_NEAR(PitchOf(arm.upper), -45, 1);
}

TEST_F(AnimTest, TheAnimatorPutsAHandOnItsTargetEveryFrameAfterTheClip) {
    TurnClip("anim/Swing.json", "Upper", 30, -30, 0.5f, true);
    Arm arm = MakeArm();
    auto* a = arm.figure->gameObject()->AddComponent<Animator>();
    a->controller = Controller("anim/Arm.json", R"({"states": [{"name": "Swing", "clip": {"asset": "anim/Swing.json"}}]})");
    // The bones are given by name, and the target is set separately below.
    a->leftHandIK = {"Upper", "Lower", "Hand", nullptr, {0, 0, -1}, 1, false};
    GameObject* grip = Make("Grip");
    a->SetIKTarget(IKGoal::LeftHand, grip->transform());
    for (int i = 0; i < 30; ++i) {
        // Both the clip and the target change each frame, so the hand stays on the grip only if it
        // is solved again after every pose.
        grip->transform()->SetPosition({0.2f, 0.3f + 0.01f * i, 0.6f});  // the grip moves
        Step();
        EXPECT_LT(math::Distance(arm.hand->position(), grip->transform()->position()), 0.01f) << "frame " << i;
    }
    a->SetIKWeight(IKGoal::LeftHand, 0);
    Step();
    EXPECT_GT(math::Distance(arm.hand->position(), grip->transform()->position()), 0.1f) << "weight 0: the clip alone";
}

}  // namespace
}  // namespace anim_test
