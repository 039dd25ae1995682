// The piston: rises over 1/speed seconds, rests, falls, rests, for ever once
// played; stops when switched off; a second Play replaces the first cycle.
#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/reflect/Methods.h"
#include "game/obstacles/MoveUpDown.h"
#include "game/obstacles/SlimeLane.h"
#include "tests/support/Harness.h"

namespace {

using Quorvi::Tumbleway::Utility::MoveUpDown;

class MoveUpDownTest : public testing_support::EngineTest {
protected:
    MoveUpDown* MakePiston(engine::Vector3 at = {3, 1, -2}) {
        auto* p = MakeWith<MoveUpDown>("Piston");
        p->transform()->SetPosition(at);
        Step();  // first frame: the bottom is taken
        return p;
    }
    float Y(MoveUpDown* p) const { return p->transform()->position().y; }
};

TEST_F(MoveUpDownTest, RisesInAboutASecondRestsAndFallsBackNeverPastEitherEnd) {
    MoveUpDown* p = MakePiston();  // speed 1, height 2, rest 2.5 s
    p->Play();
    // Time at which the piston first reaches the top, leaves it, and gets back down.
    float topAt = -1, leftTopAt = -1, bottomAt = -1;
    float lowest = 10, highest = -10;
    for (int frame = 1; frame <= 300; ++frame) {  // 6 s
        Step();
        const float t = frame * frameDelta, y = Y(p);
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        EXPECT_NEAR(p->transform()->position().x, 3, 1e-5f);
        EXPECT_NEAR(p->transform()->position().z, -2, 1e-5f);
        if (topAt < 0 && p->coefficient >= 1) topAt = t;
        if (topAt >= 0 && leftTopAt < 0 && p->coefficient < 1) leftTopAt = t;
        if (leftTopAt >= 0 && bottomAt < 0 && p->coefficient <= 0) bottomAt = t;
    }
    EXPECT_NEAR(topAt, 1.0f, 0.1f);
    EXPECT_NEAR(leftTopAt - topAt, 2.5f, 0.1f) << "rest at the top";
    EXPECT_NEAR(bottomAt - leftTopAt, 1.0f, 0.1f);
    EXPECT_GE(lowest, 1.f - 1e-5f);
    EXPECT_LE(highest, 3.f + 1e-5f);
    EXPECT_NEAR(highest, 3.f, 1e-5f) << "it does reach the top";

    engine::Json state;
    p->ExposeState(state);
    EXPECT_EQ(state["originalPos"].dump(), "[3.0,1.0,-2.0]");
    EXPECT_EQ(state["playing"], true);
    EXPECT_TRUE(state.contains("coefficient"));
}

TEST_F(MoveUpDownTest, WaitsItsShiftAndCyclesAgain) {
    MoveUpDown* p = MakePiston({0, 0, 0});
    p->shift = 0.5f;
    p->delayInPeriod = 0.2f;
    p->speed = 2;  // half a second per stroke
    p->Play();
    StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(Y(p), 0) << "still waiting its shift";
    // shift 0.5 + up 0.5 + rest 0.2 + down 0.5 + rest 0.2 = 1.9 s for the first
    // cycle; the second rise is under way at 2.2 s.
    StepSeconds(1.8f);
    EXPECT_GT(Y(p), 0.1f);
    EXPECT_LT(Y(p), 2.f);
}

TEST_F(MoveUpDownTest, ASecondPlayReplacesTheRunningCycle) {
    MoveUpDown* p = MakePiston({0, 0, 0});
    p->Play();
    StepSeconds(0.5f);  // half way up
    p->Play();          // starts again from the bottom
    Step();
    EXPECT_LT(Y(p), 0.1f);
    // One cycle alone climbs at 2 m/s; two would both push the shared
    // coefficient and climb twice as fast.
    float previous = Y(p);
    for (int i = 0; i < 40; ++i) {
        Step();
        EXPECT_NEAR(Y(p) - previous, 2 * frameDelta, 1e-4f) << "frame " << i;
        previous = Y(p);
    }
}

TEST_F(MoveUpDownTest, SwitchingItOffStopsItWhereItIs) {
    MoveUpDown* p = MakePiston({0, 0, 0});
    p->Play();
    StepSeconds(0.3f);
    p->SetEnabled(false);
    const float at = Y(p);
    StepSeconds(2);
    EXPECT_FLOAT_EQ(Y(p), at);
    EXPECT_FALSE(p->IsPlaying());
    p->SetEnabled(true);
    StepSeconds(1);
    EXPECT_FLOAT_EQ(Y(p), at) << "only Play starts it again";
}

TEST_F(MoveUpDownTest, ASceneBindingStartsItByName) {
    MoveUpDown* p = MakePiston({0, 0, 0});
    ASSERT_TRUE(engine::SendMessage(p->gameObject(), "Play"));
    StepSeconds(0.5f);
    EXPECT_GT(Y(p), 0.5f);
}

TEST_F(MoveUpDownTest, ANegativeSpeedHoldsItAtTheBottom) {
    MoveUpDown* p = MakePiston({0, 0, 0});
    p->speed = -1;
    p->Play();
    StepSeconds(2);
    EXPECT_FLOAT_EQ(Y(p), 0);
    EXPECT_FLOAT_EQ(p->coefficient, 0);
}

TEST_F(MoveUpDownTest, TheSlimeLaneLoadsFromASceneAndDoesNothing) {
    ASSERT_TRUE(LoadScene(R"({"objects": [{"id": 1, "name": "Slime", "components": [
        {"type": "SlimeLane", "fields": {"isSpeedUpable": true, "speed": 3}}]}]})"));
    auto* lane = engine::GameObject::Find("Slime")->GetComponent<Quorvi::Tumbleway::Utility::SlimeLane>();
    ASSERT_NE(lane, nullptr);
    EXPECT_FLOAT_EQ(lane->speed, 3);
    EXPECT_FLOAT_EQ(lane->rotationSlowdownStrength, 0.3f);
    Step(3);
    EXPECT_TRUE(lane->speedUpables.empty());
}

}  // namespace
