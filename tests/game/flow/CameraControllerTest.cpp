// The race camera rig: follows the car sideways and forwards, keeps its
// height, swaps to the shop camera and light, passes shakes to its shaker.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/RenderComponents.h"
#include "game/flow/CameraController.h"
#include "game/flow/CameraManager.h"
#include "tests/support/Harness.h"

namespace {

using Quorvi::ProjectSpecific::CameraController;
using Quorvi::Trundle::Enums::CameraType;
using Quorvi::Trundle::ProjectSpecific::LightModule;
using engine::GameObject;
using engine::Vector3;

// Takes the place of a camera shaker. It is both a Behaviour and an ICameraShaker, so the
// controller's shaker field accepts it, and it keeps each magnitude in call order for the test to
// compare.
class RecordingShaker : public engine::Behaviour, public Quorvi::ProjectSpecific::ICameraShaker {
public:
    std::vector<float> shakes;
    void StartShake(float magnitude) override { shakes.push_back(magnitude); }
};

// Places the car at z 10 and the rig 6 up at the origin. With the offset {1, 0, 8} the rig belongs
// at the car's position minus the offset in x and z: 0 - 1 = -1 and 10 - 8 = 2. Its y stays 6.
class CameraControllerTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        car = Make("Car");
        car->transform()->SetPosition({0, 0, 10});
        rig = Make("Rig");
        rig->transform()->SetPosition({0, 6, 0});
        // The rig stays inactive until everything is wired, so whatever the controller does on
        // waking finds the player, cameras and light module set.
        rig->SetActive(false);
        controller = rig->AddComponent<CameraController>();
        controller->player = car;
        controller->offset = {1, 0, 8};
        raceCamera = MakeWith<engine::Camera>("Race Camera", rig);
        shopCamera = MakeWith<engine::Camera>("Shop Camera");
        // Only the race camera is on at the start, so switching to the shop has to change both
        // cameras.
        shopCamera->gameObject()->SetActive(false);
        light = MakeWith<engine::Light>("Sun");
        lights = MakeWith<LightModule>("Lights");
        lights->light = light;
        lights->lightRotations = {{CameraType::Shop, {30, 120, 0}}, {CameraType::Game, {50, 330, 0}}};
        controller->mainCamera = raceCamera;
        controller->shopCamera = shopCamera;
        controller->lightModule = lights;
        rig->SetActive(true);
    }

    Vector3 RigAt() const { return rig->transform()->position(); }

    GameObject* car = nullptr;
    GameObject* rig = nullptr;
    CameraController* controller = nullptr;
    engine::Camera* raceCamera = nullptr;
    engine::Camera* shopCamera = nullptr;
    engine::Light* light = nullptr;
    LightModule* lights = nullptr;
};

TEST_F(CameraControllerTest, FollowsSidewaysAndForwardInTheSameFrameButNotUp) {
    Step();
    EXPECT_EQ(RigAt(), Vector3(-1, 6, 2));
    // Taken after the first frame, so the later comparison shows that following the car moves the
    // rig but does not turn it.
    const auto turned = rig->transform()->rotation();

    car->transform()->SetPosition({2, 0, 10});
    // One frame is enough: x goes straight to 2 - 1 = 1, with no easing.
    Step();
    EXPECT_EQ(RigAt(), Vector3(1, 6, 2)) << "two units sideways, in that frame";

    // The car rises by 5 and advances by 3. Only the advance shows in the rig: z becomes 13 - 8 =
    // 5 and y stays 6.
    car->transform()->SetPosition({2, 5, 13});  // a jump
    Step();
    EXPECT_EQ(RigAt(), Vector3(1, 6, 5));
    EXPECT_EQ(rig->transform()->rotation(), turned);
    EXPECT_EQ(CameraController::I(), controller);
    EXPECT_EQ(controller->MainCamera(), raceCamera);
}

TEST_F(CameraControllerTest, AnUpwardOffsetIsIgnoredWithOneWarning) {
    controller->offset = {1, 1, 8};
    // Twenty frames show that the warning comes once and not per frame, and that x still follows
    // at 0 - 1 = -1.
    Step(20);
    EXPECT_FLOAT_EQ(RigAt().y, 6.f) << "the camera keeps the height it was placed at";
    EXPECT_FLOAT_EQ(RigAt().x, -1.f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.ContainsSubstring("offset.y"));
}

TEST_F(CameraControllerTest, WithoutAPlayerTheCameraStays) {
    Step();
    // The test leaves the player field alone here, so these frames cover a destroyed player. The
    // null assignment further down covers an unset one.
    engine::Destroy(car);
    Step(3);
    EXPECT_EQ(RigAt(), Vector3(-1, 6, 2));
    controller->player = nullptr;
    Step();
    EXPECT_EQ(RigAt(), Vector3(-1, 6, 2));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(CameraControllerTest, TheShopRoundTripRestoresTheRaceCameraAndTheGameLight) {
    controller->ToggleShopCamera(true);
    EXPECT_FALSE(raceCamera->gameObject()->activeSelf());
    EXPECT_TRUE(shopCamera->gameObject()->activeSelf());
    EXPECT_EQ(engine::Camera::main(), shopCamera);
    EXPECT_LT(engine::math::Angle(light->transform()->rotation(), engine::math::Euler(30, 120, 0)), 0.01f);

    // Going back must undo both halves of the switch: which camera is active, and the light, which
    // now takes the Game preset instead of the turn it had before the shop.
    controller->ToggleShopCamera(false);
    EXPECT_TRUE(raceCamera->gameObject()->activeSelf());
    EXPECT_FALSE(shopCamera->gameObject()->activeSelf());
    EXPECT_EQ(engine::Camera::main(), raceCamera);
    EXPECT_LT(engine::math::Angle(light->transform()->rotation(), engine::math::Euler(50, 330, 0)), 0.01f);
}

TEST_F(CameraControllerTest, ShakesGoToTheShakerAndWithoutOneDoNothing) {
    controller->Shake(0.5f);  // no shaker yet
    auto* shaker = MakeWith<RecordingShaker>("Shaker", rig);
    controller->shaker = shaker;
    controller->Shake(0.7f);
    EXPECT_EQ(shaker->shakes, (std::vector<float>{0.7f}));
    // The field accepts this component, but it is no ICameraShaker, so the 0.9 shake is dropped
    // without an error and the recorder still holds one entry.
    controller->shaker = raceCamera;  // a behaviour that cannot shake
    controller->Shake(0.9f);
    EXPECT_EQ(shaker->shakes.size(), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(CameraControllerTest, TheCameraManagerGlidesToAMarkAndMarksAreFoundByPosition) {
    auto* manager = MakeWith<Quorvi::SDK::Systems::CameraManager>("Cameras");
    manager->camera = shopCamera;
    manager->moveDuration = 0.5f;
    GameObject* mark = Make("Shop Mark");
    mark->transform()->SetPosition({4, 2, -3});
    mark->transform()->SetEulerAngles({10, 200, 0});
    manager->MoveCameraToPoint(mark->transform());
    // A null mark must leave the running move alone: the camera still arrives at the first mark
    // below.
    manager->MoveCameraToPoint(nullptr);
    // Slightly longer than the 0.5 s move, so the glide has ended when the position is read.
    StepSeconds(0.6f);
    const Vector3 at = shopCamera->transform()->position();
    EXPECT_NEAR(engine::math::Distance(at, {4, 2, -3}), 0.f, 1e-4f);
    EXPECT_NEAR(engine::math::Angle(shopCamera->transform()->rotation(), mark->transform()->rotation()), 0.f, 0.01f);

    auto* marks = MakeWith<CameraPositions>("Marks");
    marks->positions = {Make("Menu Mark"), mark};
    // Shop resolves to the second entry. Once that entry is popped, the lookup gives null instead
    // of reading past the end.
    EXPECT_EQ(marks->GetPosition(Quorvi::SDK::Systems::CameraPosition::Shop), mark);
    marks->positions.pop_back();
    EXPECT_EQ(marks->GetPosition(Quorvi::SDK::Systems::CameraPosition::Shop), nullptr);
}

}  // namespace
