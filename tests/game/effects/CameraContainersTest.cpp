/*
 * Checks the holders that give the game's code its cameras. A holder keeps a camera set by hand or
 * takes the one beside it, and switches that camera's depth texture off in its first frame, not
 * when it is added. Each holder type has its own singleton, which is cleared when its object is
 * destroyed.
 */
#include <gtest/gtest.h>

#include "game/effects/CameraContainers.h"
#include "tests/support/Harness.h"

namespace {

using namespace QuorviLab::Helpers::CameraContainer;

class CameraContainersTest : public testing_support::EngineTest {};

TEST_F(CameraContainersTest, TheMainHolderFindsItsCameraAndSwitchesItsDepthTextureOff) {
    engine::GameObject* g = Make("Main Camera");
    auto* cam = g->AddComponent<engine::Camera>();
    cam->depthTextureMode = engine::DepthTextureMode::Depth;
    auto* holder = g->AddComponent<MainCameraContainer>();
    EXPECT_EQ(MainCameraContainer::I(), holder);
    EXPECT_EQ(holder->Cam(), cam) << "an empty slot takes the camera beside the holder";
    EXPECT_EQ(cam->depthTextureMode, engine::DepthTextureMode::Depth) << "not before its first frame";
    Step();
    EXPECT_EQ(cam->depthTextureMode, engine::DepthTextureMode::None);
}

TEST_F(CameraContainersTest, EachHolderTypeIsItsOwnSingleton) {
    engine::GameObject* ui = Make("UI Camera");
    auto* uiCam = ui->AddComponent<engine::Camera>();
    uiCam->depthTextureMode = engine::DepthTextureMode::DepthNormals;
    auto* uiHolder = ui->AddComponent<UICameraContainer>();
    engine::GameObject* other = Make("Other");
    auto* otherCam = other->AddComponent<engine::Camera>();
    // The object is off while the holder is added, so that cam can be set before the holder wakes;
    // awake with an empty slot, it would take otherCam.
    other->SetActive(false);
    auto* mainHolder = other->AddComponent<MainCameraContainer>();
    mainHolder->cam = uiCam;  // a designer-set camera is kept
    other->SetActive(true);
    Step();
    EXPECT_EQ(UICameraContainer::I(), uiHolder);
    EXPECT_EQ(MainCameraContainer::I(), mainHolder);
    EXPECT_EQ(mainHolder->Cam(), uiCam);
    EXPECT_NE(mainHolder->Cam(), otherCam);
    EXPECT_EQ(uiCam->depthTextureMode, engine::DepthTextureMode::None);

    // Removing the UI holder must clear only its own type's singleton.
    engine::DestroyImmediate(ui);
    EXPECT_EQ(UICameraContainer::I(), nullptr);
    EXPECT_EQ(MainCameraContainer::I(), mainHolder);
}

}  // namespace
