// The press: down by its offset, a blow at the end of that move, and back up.
#include <gtest/gtest.h>

#include "engine/render/Effects.h"
#include "game/obstacles/OverheadAnimation.h"
#include "tests/game/obstacles/ShakeFixture.h"

namespace {

using engine::Vector3;

class OverheadAnimationTest : public obstacles_test::ShakeTest {};

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(OverheadAnimationTest, MovesByItsOffsetStrikesAtTheEndOfThatMoveAndComesBack) {
    // The press stands about 37 m down the track from the player, inside the 50 m set below as
    // distanceForShake, so a blow has to reach the recorder as a shake.
    MakePlayer({0, 0, 3});
    MakeRig();
    RecordShakes();
    auto* press = Make("Press");
    press->transform()->SetPosition({2, 0, 40});
    auto* plate = Make("Plate", press);
    plate->transform()->SetLocalPosition({0, 4, 0});
    auto* sparks = MakeWith<engine::ParticleSystem>("Sparks", press);
    // Silenced before the run, so that isPlaying after the first blow can only come from the blow
    // itself.
    sparks->playOnAwake = false;
    sparks->Stop(true);
    auto* trigger = press->AddComponent<ShakeTrigger>();
    trigger->distanceForShake = 50;
    auto* anim = press->AddComponent<OverheadAnimation>();
    anim->movingPart = plate;
    anim->sparks = sparks;
    anim->shakeTrigger = trigger;
    anim->movePoint = {0, -3, 0};
    // Both halves wait 0.1 s and move for 0.2 s, so one loop lasts 0.6 s, with blows due at 0.3 s,
    // 0.9 s, 1.5 s and so on.
    anim->upStateDelay = 0.1f;
    anim->getUpTime = 0.2f;
    anim->upCurve = engine::Ease::InCubic;
    anim->downStateDelay = 0.1f;
    anim->getDownTime = 0.2f;
    anim->downCurve = engine::Ease::Linear;
    const Vector3 top{2, 4, 40};

    // The move runs from 0.1 s to 0.3 s, so at 0.28 s the plate is still above its low point, y =
    // 4 - 3 = 1.
    StepSeconds(0.28f);  // still on its way down
    EXPECT_EQ(anim->Blows(), 0);
    EXPECT_GT(plate->transform()->position().y, 1.f);

    StepSeconds(0.04f);  // the first move ended at 0.3 s
    EXPECT_EQ(anim->Blows(), 1);
    ExpectNear(plate->transform()->position(), top + Vector3(0, -3, 0));
    EXPECT_TRUE(sparks->isPlaying());
    EXPECT_EQ(recorder->shakes.size(), 1u);

    StepSeconds(0.32f);  // the return ended at 0.6 s; resting before the next
    ExpectNear(plate->transform()->position(), top);
    EXPECT_EQ(anim->Blows(), 1);

    // 0.64 s plus 2.4 s gives 3.04 s: the fifth blow fell at 2.7 s, its return ended at 3.0 s and
    // the sixth is not due until 3.3 s, so the count is exact.
    StepSeconds(0.6f * 4);  // four more loops, no drift
    EXPECT_EQ(anim->Blows(), 5);
    EXPECT_EQ(recorder->shakes.size(), 5u);
    ExpectNear(plate->transform()->position(), top);
    engine::Json state;
    anim->ExposeState(state);
    EXPECT_EQ(state["blows"], 5);
    EXPECT_FALSE(state["lastActionTime"].is_null());
}

TEST_F(OverheadAnimationTest, WithoutAMovingPartItWarnsAndStaysStill) {
    auto* anim = MakeWith<OverheadAnimation>("Press");
    anim->getUpTime = 0.1f;
    StepSeconds(1.0f);
    EXPECT_EQ(anim->Blows(), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "OverheadAnimation on \"Press\": no movingPart set; the press does not move"));
}

}  // namespace
