// The camera shake: a random local offset sized by the shake curve, for as
// long as the curve lasts, then exactly back to zero.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/async/Routine.h"
#include "tests/game/obstacles/ShakeFixture.h"

namespace {

using engine::Vector3;

// The rig stands away from the origin, so a shake applied to the rig itself, or a reset of the
// wrong object to zero, would show in its position.
class CameraShakerTest : public obstacles_test::ShakeTest {
protected:
    void SetUp() override {
        ShakeTest::SetUp();
        MakeRig({0, 5, -8}, 0.5f);
        Step();
    }
};

// Measures the largest single axis and not the length: an offset of 0.3 on all three axes counts
// as 0.3, though it is about 0.52 long.
float MaxAbs(const Vector3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

TEST_F(CameraShakerTest, AHalfSecondCurveShakesAboutHalfASecondWithinItsSizeThenRestsAtExactlyZero) {
    // Starting a shake writes its magnitude into the first key, so this curve becomes 0.3 at both
    // ends. The shake keeps full size until it stops, and 0.3 is the bound for every frame.
    shaker->shake.keys = {{0, 0}, {0.5f, 0.3f}};  // flat once the first key takes the magnitude
    const float start = engine::Time::time;
    controller->Shake(0.3f);  // through the camera controller, as every shake in the game
    EXPECT_EQ(shaker->RunningShakes(), 1);
    EXPECT_FLOAT_EQ(shaker->shake.keys.front().y, 0.3f) << "the first key takes the magnitude";

    float largest = 0;
    // Negative means still running. It ends the loop at the first frame without a shake, and if
    // the shake never stopped the check on the end time would fail after 50 frames.
    float ended = -1;
    for (int frame = 0; frame < 50 && ended < 0; ++frame) {
        const Vector3 o = Offset();
        if (shaker->RunningShakes() > 0) {
            EXPECT_LE(MaxAbs(o), 0.3f) << "frame " << frame;
            // Offsets are random, so a single frame may be tiny; only the largest over the whole
            // shake shows that the camera moved.
            largest = std::max(largest, MaxAbs(o));
        }
        Step();
        if (shaker->RunningShakes() == 0) ended = engine::Time::time - start;
    }
    EXPECT_NEAR(ended, 0.5f, 0.05f);
    EXPECT_GT(largest, 0.15f) << "the camera really moved";
    EXPECT_EQ(Offset(), Vector3(0, 0, 0));
    Step(5);
    EXPECT_EQ(Offset(), Vector3(0, 0, 0));
    EXPECT_EQ(rig->transform()->position(), Vector3(0, 5, -8)) << "only the shake object moves";
}

TEST_F(CameraShakerTest, TheOffsetFollowsTheCurve) {
    // Full size for 0.2 s, then nothing until the curve ends at 0.5 s.
    shaker->shake.keys = {{0, 1}, {0.2f, 1}, {0.22f, 0}, {0.5f, 0}};
    // The first key drops from 1 to 0.4, so the curve climbs from 0.4 to 1 over the first 0.2 s.
    // The check after five frames falls within that climb.
    shaker->Shake(0.4f);
    Step(5);
    EXPECT_GT(MaxAbs(Offset()), 0.f);
    // Together with the five frames this lands beyond 0.22 s and before 0.5 s: the shake is still
    // running, but on the part of the curve that is zero.
    StepSeconds(0.15f);
    EXPECT_EQ(shaker->RunningShakes(), 1);
    EXPECT_EQ(MaxAbs(Offset()), 0.f) << "a zero on the curve holds the camera still";
}

TEST_F(CameraShakerTest, TwoShakesRunSideBySideAndTheCurveKeepsTheLaterMagnitude) {
    shaker->Shake(0.2f);
    StepSeconds(0.2f);
    shaker->Shake(1.0f);
    EXPECT_EQ(shaker->RunningShakes(), 2);
    EXPECT_FLOAT_EQ(shaker->shake.keys.front().y, 1.0f);
    engine::Json state;
    shaker->ExposeState(state);
    EXPECT_EQ(state["runningShakes"], 2);

    // The first shake is now 0.54 s old, past the half second of the curve, and the second only
    // 0.34 s. The end of the first must not leave the camera at rest while the second runs.
    StepSeconds(0.34f);  // the first is spent, the second goes on
    EXPECT_EQ(shaker->RunningShakes(), 1);
    Step();
    EXPECT_GT(MaxAbs(Offset()), 0.f) << "the second shake still moves the camera";

    // Brings the second shake to more than 0.59 s, so both are over and the offset must be exactly
    // zero.
    StepSeconds(0.25f);
    EXPECT_EQ(shaker->RunningShakes(), 0);
    EXPECT_EQ(Offset(), Vector3(0, 0, 0));
    state = {};
    shaker->ExposeState(state);
    EXPECT_EQ(state["offset"].dump(), "[0.0,0.0,0.0]");
    EXPECT_EQ(state["runningShakes"], 0);
}

TEST_F(CameraShakerTest, ACurveWithoutKeysDoesNotShake) {
    shaker->shake.keys.clear();
    controller->Shake(1.0f);
    // Started directly, the routine gets past whatever Shake checks beforehand, so it has to cope
    // with a missing first key by itself.
    engine::StartRoutine(shaker, shaker->ShakeAnimation(1.0f));  // the routine itself, too
    Step(5);
    EXPECT_EQ(shaker->RunningShakes(), 0);
    EXPECT_EQ(Offset(), Vector3(0, 0, 0));
    EXPECT_TRUE(shaker->shake.keys.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(CameraShakerTest, SwitchedOffMidShakeItPutsTheCameraBackAndStartsNoMore) {
    // Both passes use the same shaker, so each ends by switching it on again for the next.
    for (bool wholeObject : {false, true}) {
        SCOPED_TRACE(wholeObject ? "object deactivated" : "shaker disabled");
        auto off = [&](bool on) {
            if (wholeObject)
                shaker->gameObject()->SetActive(on);
            else
                shaker->SetEnabled(on);
        };
        // Two shakes are running, so switching off has to end both and bring the count to 0, not
        // merely to 1.
        shaker->Shake(0.5f);
        shaker->Shake(0.5f);
        Step(5);
        ASSERT_GT(MaxAbs(Offset()), 0.f);
        off(false);
        // Checked without a Step: the offset is cleared in the act of switching off, since no
        // later update would do it.
        EXPECT_EQ(Offset(), Vector3(0, 0, 0));
        EXPECT_EQ(shaker->RunningShakes(), 0);
        controller->Shake(0.5f);
        Step(5);
        EXPECT_EQ(Offset(), Vector3(0, 0, 0));
        off(true);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
