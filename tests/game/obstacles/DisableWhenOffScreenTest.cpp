// Obstacles the race camera has left behind are switched off; those near the
// camera or in front of it stay on.
#include <gtest/gtest.h>

#include "game/obstacles/DisableWhenOffScreen.h"
#include "tests/game/obstacles/ShakeFixture.h"

namespace {

using engine::Vector3;

// The tests place obstacles around a camera rig, step the engine and read whether each object is
// still active. An obstacle passes a check when it is closer than 10 m or when the cosine of its
// angle to the view direction is above 0.6. Checks come on the first frame and then once a second,
// in a loop that ends when the camera is gone or the component is disabled.
class DisableWhenOffScreenTest : public obstacles_test::ShakeTest {
protected:
    DisableWhenOffScreen* MakeObstacle(const Vector3& at, const char* name = "Obstacle") {
        auto* o = MakeWith<DisableWhenOffScreen>(name);
        o->transform()->SetPosition(at);
        return o;
    }
};

TEST_F(DisableWhenOffScreenTest, WithTheDefaultsObstaclesBehindAndFarAreSwitchedOff) {
    MakeRig({0, 0, 0});  // looking along +z
    struct Case {
        const char* what;
        Vector3 at;
        bool stays;
    };
    // Both limits are strict: {8, 0, 6} lies at sqrt(64 + 36) = 10 m with a cosine of 6 / 10 =
    // 0.6, so it passes neither and goes off. The next two rows each cross just one limit, which
    // is enough to stay on.
    const Case cases[] = {
        {"12 m behind", {0, 0, -12}, false},
        {"5 m behind", {0, 0, -5}, true},
        {"30 m straight ahead", {0, 0, 30}, true},
        {"exactly 10 m at a cosine of exactly 0.6", {8, 0, 6}, false},
        {"10.04 m at a cosine of 0.62", {7.9f, 0, 6.2f}, true},
        {"9.9 m at a cosine of 0.6", {7.92f, 0, 5.94f}, true},
        {"far off to the side", {40, 0, 0}, false},
    };
    std::vector<DisableWhenOffScreen*> obstacles;
    for (const Case& c : cases) obstacles.push_back(MakeObstacle(c.at, c.what));
    Step();  // the first check comes with the first frame
    for (size_t i = 0; i < obstacles.size(); ++i)
        EXPECT_EQ(obstacles[i]->gameObject()->activeSelf(), cases[i].stays) << cases[i].what;
    // Long enough for two more checks, so the first verdict must also hold when repeated.
    StepSeconds(2.5f);
    for (size_t i = 0; i < obstacles.size(); ++i)
        EXPECT_EQ(obstacles[i]->gameObject()->activeSelf(), cases[i].stays) << cases[i].what << ", later";
}

TEST_F(DisableWhenOffScreenTest, AnObstacleTheCameraPassesIsSwitchedOffWithinASecondAndStaysOff) {
    MakeRig({0, 0, 0});
    auto* obstacle = MakeObstacle({0, 0, 30});
    Step();
    obstacle->transform()->SetPosition({0, 0, -12});
    Step();
    EXPECT_TRUE(obstacle->gameObject()->activeSelf()) << "checked once a second";
    StepSeconds(1.0f);
    EXPECT_FALSE(obstacle->gameObject()->activeSelf());

    // This spot would pass the check, so the object staying off shows that a check can switch off
    // but never on.
    obstacle->transform()->SetPosition({0, 0, 30});
    StepSeconds(2.0f);
    EXPECT_FALSE(obstacle->gameObject()->activeSelf()) << "nothing switches it back on";
    engine::Json state;
    obstacle->ExposeState(state);
    EXPECT_EQ(state["loopRunning"], true) << "it keeps checking while the component is enabled";
}

TEST_F(DisableWhenOffScreenTest, TheCheckFollowsTheCameraAsItMoves) {
    MakeRig({0, 0, 0});
    auto* obstacle = MakeObstacle({0, 0, 20});
    Step();
    // The obstacle at 20 is now 15 m behind the camera, outside the 10 m that would keep it.
    rig->transform()->SetPosition({0, 0, 35});  // drove past it
    StepSeconds(1.0f);
    EXPECT_FALSE(obstacle->gameObject()->activeSelf());
}

TEST_F(DisableWhenOffScreenTest, WithoutACameraTheLoopNeverStartsAndTheObjectStaysOn) {
    // No rig exists yet, and 50 m behind is a place where any check would switch the object off.
    auto* noController = MakeObstacle({0, 0, -50});
    Step();
    EXPECT_FALSE(noController->LoopRunning());
    EXPECT_TRUE(noController->gameObject()->activeSelf());

    MakeRig({0, 0, 0});
    // The camera is cleared before the obstacle's first frame, so the controller is found but has
    // nothing to measure from.
    controller->mainCamera = nullptr;
    auto* noCamera = MakeObstacle({0, 0, -50});
    StepSeconds(1.5f);
    EXPECT_FALSE(noCamera->LoopRunning());
    EXPECT_TRUE(noCamera->gameObject()->activeSelf());
}

TEST_F(DisableWhenOffScreenTest, TheLoopEndsWhenTheCameraIsDestroyedOrTheComponentDisabledOrDestroyed) {
    MakeRig({0, 0, 0});
    auto* cameraGone = MakeObstacle({0, 0, 20}, "Camera gone");
    auto* disabled = MakeObstacle({0, 0, 20}, "Disabled");
    Step();
    ASSERT_TRUE(cameraGone->LoopRunning());
    ASSERT_TRUE(disabled->LoopRunning());

    disabled->SetEnabled(false);
    // Slightly over a second, so the waiting loop wakes once and can notice that its component is
    // disabled.
    StepSeconds(1.1f);
    EXPECT_FALSE(disabled->LoopRunning());
    EXPECT_TRUE(cameraGone->LoopRunning());

    // A third obstacle, destroyed while its loop waits.
    auto* destroyed = MakeObstacle({0, 0, 20}, "Destroyed");
    Step();
    ASSERT_TRUE(destroyed->LoopRunning());
    engine::Destroy(destroyed->gameObject());
    Step();

    // The obstacle is left active when its camera goes: the loop ends without a last switch-off.
    engine::Destroy(camera->gameObject());
    StepSeconds(1.1f);
    EXPECT_FALSE(cameraGone->LoopRunning());
    EXPECT_TRUE(cameraGone->gameObject()->activeSelf());
    StepSeconds(2.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
