// The patrol mover: back and forth along its right direction, facing the
// way it goes, frozen when switched off.
#include <cmath>

#include "engine/math/Math.h"
#include "game/obstacles/PatrolObject.h"
#include "tests/support/Harness.h"

namespace {

using Level::PatrolObject;

class PatrolObjectTest : public testing_support::EngineTest {
protected:
    // The fields are filled in after the component is added. That works because the path is laid
    // out on the first step, so a test may still change a field such as rotate before it steps.
    PatrolObject* MakePatrol(engine::Vector3 at, float length, float speed, engine::Vector3 euler = {0, 0, 0}) {
        engine::GameObject* g = Make("Patrol");
        g->transform()->SetPosition(at);
        g->transform()->SetEulerAngles(euler);
        auto* p = g->AddComponent<PatrolObject>();
        p->pathLength = length;
        p->patrolSpeed = speed;
        return p;
    }
    static engine::Vector3 At(const PatrolObject* p) { return p->transform()->position(); }
    static float Yaw(const PatrolObject* p) { return p->transform()->eulerAngles().y; }
};

void ExpectNear(const engine::Vector3& a, const engine::Vector3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(PatrolObjectTest, AZeroOrNegativePathNeverMoves) {
    for (float length : {0.f, -4.f}) {
        SCOPED_TRACE(testing::Message() << "length " << length);
        PatrolObject* p = MakePatrol({10, 0, 5}, length, 2, {0, 30, 0});
        StepSeconds(1.5f);
        ExpectNear(At(p), {10, 0, 5});
        EXPECT_NEAR(Yaw(p), 30, 1e-2f) << "nor turns";
        // Exactly zero, not just close to it: progress grows by speed / length per second, which
        // has no meaning for a length of 0 and would run backwards for -4.
        EXPECT_EQ(p->progress, 0);
        // Removed at once, so that the first patrol is not stepped along with the next one.
        engine::DestroyImmediate(p->gameObject());
    }
}

TEST_F(PatrolObjectTest, CrossesInPathLengthOverSpeedFacingTheWayItGoes) {
    PatrolObject* p = MakePatrol({10, 0, 5}, 4, 2);
    Step();
    // The starting place is the middle of the path, not its beginning: half of the 4 m lies on
    // each side of x = 10. The object therefore jumps to the start point when it begins to move.
    ExpectNear(p->patrolStartPoint, {8, 0, 5});
    ExpectNear(p->patrolEndPoint, {12, 0, 5});

    Step(49);  // 1 s: halfway, heading for the end
    EXPECT_NEAR(At(p).x, 10, 0.03f);
    // Travelling towards +x gives yaw 180 and coming back gives yaw 0, so it is the object's left
    // side that leads.
    EXPECT_NEAR(Yaw(p), 180, 1e-2f);
    Step(50);  // 2 s: at the end
    EXPECT_NEAR(At(p).x, 12, 0.03f);
    Step(50);  // 3 s: halfway back, facing the other way
    EXPECT_NEAR(At(p).x, 10, 0.03f);
    EXPECT_NEAR(Yaw(p), 0, 1e-2f);
    Step(50);  // 4 s: back at the start
    EXPECT_NEAR(At(p).x, 8, 0.03f);
    EXPECT_NEAR(At(p).z, 5, 1e-4f);

    engine::Json state;
    p->ExposeState(state);
    // Progress counts crossings and does not wrap at the ends: 4 s x 2 m/s / 4 m = 2, one crossing
    // out and one back.
    EXPECT_NEAR(state["progress"].get<float>(), 2, 1e-3f);
    EXPECT_EQ(state["patrolStartPoint"].dump(), "[8.0,0.0,5.0]");
    EXPECT_EQ(state["patrolEndPoint"].dump(), "[12.0,0.0,5.0]");
}

TEST_F(PatrolObjectTest, ThePathLiesAlongTheObjectsRightDirectionOnItsFirstFrame) {
    PatrolObject* p = MakePatrol({0, 0, 0}, 4, 2, {0, 90, 0});  // right is world back
    p->rotate = false;
    Step();
    // At yaw 90 the right direction is (0, 0, -1), so the start, half a length against it, lies at
    // z = +2.
    ExpectNear(p->patrolStartPoint, {0, 0, 2});
    ExpectNear(p->patrolEndPoint, {0, 0, -2});
    Step(49);  // 1 s in all: halfway
    EXPECT_NEAR(At(p).z, 0, 0.03f);
    EXPECT_NEAR(Yaw(p), 90, 1e-2f) << "without rotate it keeps its heading";
}

TEST_F(PatrolObjectTest, SwitchedOffItFreezesWhereItIs) {
    PatrolObject* p = MakePatrol({0, 0, 0}, 4, 2);
    StepSeconds(0.5f);
    p->SetEnabled(false);
    const engine::Vector3 frozen = At(p);
    const float progress = p->progress;
    StepSeconds(1.f);
    ExpectNear(At(p), frozen, 1e-6f);
    EXPECT_EQ(p->progress, progress);
    // 0.5 s at 2 m/s is 1 m from the start point at x = -2, which shows it was really under way
    // when it froze.
    EXPECT_NEAR(frozen.x, -1, 0.03f);
}

}  // namespace
