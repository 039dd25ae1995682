// Camera facilities that need no GPU: projecting onto the current screen and
// the depth-texture request.
#include <gtest/gtest.h>

#include "app/StateDump.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/UiDrawList.h"
#include "tests/support/Harness.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// Checks a camera's screen projection and its depth-texture setting without a GPU. The projection
// test writes a screen size into the UiOverlay service and expects WorldToScreenPoint to follow
// it. The other test takes the setting from scene JSON into the live component and out through the
// state dump.
class CameraTest : public testing_support::EngineTest {};

TEST_F(CameraTest, WorldToScreenPointUsesTheScreenTheUiIsLaidOutOn) {
    auto* cam = MakeWith<engine::Camera>("Camera");
    const Vector3 point{1.5f, -0.5f, 8};
    struct Case {
        Vector2 screen;
    };
    // The headless default, then a run's --size or a window's drawable.
    for (Case c : {Case{{1280, 720}}, Case{{640, 480}}, Case{{720, 1280}}}) {
        // The call without a size depends on this service, so it must be set first; matching the
        // explicit-size call shows both use the same screen.
        world().Service<engine::UiOverlay>().screenSize = c.screen;
        const Vector3 onScreen = cam->WorldToScreenPoint(point);
        const Vector3 explicitSize = cam->WorldToScreenPoint(point, c.screen);
        EXPECT_EQ(onScreen, explicitSize);
        EXPECT_GT(onScreen.x, c.screen.x / 2) << "right of centre";
        EXPECT_GT(onScreen.y, c.screen.y / 2) << "below centre (y runs down)";
        EXPECT_FLOAT_EQ(onScreen.z, 8);
    }
    world().Service<engine::UiOverlay>().screenSize = {1280, 720};
    // Half of 1280 by 720 gives (640, 360), while z keeps the distance of 5.
    EXPECT_EQ(cam->WorldToScreenPoint({0, 0, 5}), Vector3(640, 360, 5)) << "straight ahead is the centre";
}

TEST_F(CameraTest, TheDepthTextureRequestLoadsFromFilesAndIsDumped) {
    ASSERT_TRUE(LoadScene(R"({"objects": [{"id": 1, "name": "Cam", "components": [
        {"type": "Camera", "id": 10, "fields": {"depthTextureMode": "DepthNormals"}}]}]})"));
    auto* cam = engine::GameObject::Find("Cam")->GetComponent<engine::Camera>();
    EXPECT_EQ(cam->depthTextureMode, engine::DepthTextureMode::DepthNormals);
    // Changed after loading, so the dump has to read the live component: the scene text still says
    // DepthNormals.
    cam->depthTextureMode = engine::DepthTextureMode::None;
    const auto doc = dump::Document(world());
    EXPECT_EQ(doc["scenes"][0]["objects"][0]["components"][0]["fields"]["depthTextureMode"], "None");
    // An unaccepted mode name makes the load return false.
    EXPECT_FALSE(LoadScene(R"({"objects": [{"id": 1, "name": "Cam", "components": [
        {"type": "Camera", "id": 10, "fields": {"depthTextureMode": "Motion"}}]}]})"));
}

}  // namespace
