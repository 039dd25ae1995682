// Scene files name the shake, hammer and off-screen components and their
// fields, and the state dump shows what they did.
#include <gtest/gtest.h>

#include "app/StateDump.h"
#include "game/flow/CameraController.h"
#include "game/obstacles/CameraShaker.h"
#include "tests/support/Harness.h"

namespace {

// Loads one scene text holding a camera rig, a press and a pair of hammers, asks the camera
// controller for a shake, runs one step and then judges everything by the state dump. The
// components themselves are hardly touched, so a type name, field name or reference the loader
// doesn't take shows up as a failed load or a wrong value in the dump. The shake has to be asked
// for before the step and the dump taken after it, because the document is read as it stood when
// it was made.
class ShakeSceneTest : public testing_support::EngineTest {};

TEST_F(ShakeSceneTest, TheRigShakerPressAndSwitchLoadFromASceneFileAndDumpTheirState) {
    // References go by id and may point further down the text: the controller (10) names the
    // camera (20) and the shaker (30) before either appears. An id can also belong to an object,
    // as with the press's moving part (5).
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"id": 1, "name": "Rig", "components": [
            {"type": "CameraController", "id": 10, "fields": {"mainCamera": {"ref": 20}, "shaker": {"ref": 30}}}],
         "children": [{"id": 2, "name": "Camera", "components": [{"type": "Camera", "id": 20}],
             "children": [{"id": 3, "name": "Shake", "components": [
                 {"type": "CameraShaker", "id": 30, "fields": {"shake": {"keys": [[0, 1], [0.4, 0]]}}}]}]}]},
        {"id": 4, "name": "Press", "position": [0, 0, 30], "components": [
            {"type": "OverheadAnimation", "id": 40, "fields": {"movingPart": {"ref": 5}, "getUpTime": 0.1,
                "getDownTime": 0.1, "upCurve": "Linear", "movePoint": [0, -1, 0], "shakeTrigger": {"ref": 41}}},
            {"type": "ShakeTrigger", "id": 41, "fields": {"shakeMagnitude": 0.5, "distanceForShake": 20,
                "animationEvents": {"ref": 42}}},
            {"type": "HammerAnimationEvents", "id": 42},
            {"type": "HammerParticleTrigger", "id": 43, "fields": {"animationEvents": {"ref": 42}}},
            {"type": "DisableWhenOffScreen", "id": 44, "fields": {"waitTime": 5}}],
         "children": [{"id": 5, "name": "Plate"}]},
        {"id": 6, "name": "Hammers", "components": [
            {"type": "HammerOneSideHitter", "id": 60, "fields": {"rotationAngle": [0, 0, -80], "downCurve": "InQuad"}},
            {"type": "HammerTwoSidesHitter", "id": 61, "fields": {"curve": {"keys": [[0, 0], [1, 1]]},
                "bounseAngle": [0, 0, 8]}}]}]})"))
        << ::testing::PrintToString(log.Lines(engine::LogLevel::Error));
    auto* controller = Quorvi::ProjectSpecific::CameraController::I();
    ASSERT_NE(controller, nullptr);
    // Goes through the loaded reference to shaker 30. Its curve lasts 0.4 s, so the shake is still
    // running after the single step below.
    controller->Shake(0.25f);
    Step();
    const auto doc = dump::Document(world());
    // Finds a component by its object's path, the names from the root joined with slashes, and its
    // type. A miss is recorded with ADD_FAILURE because the fatal ASSERT macros can't be used in a
    // function that returns a value.
    auto state = [&](const char* object, const char* type) -> engine::Json {
        for (const auto& o : doc["scenes"][0]["objects"])
            if (o["path"] == object)
                for (const auto& c : o["components"])
                    if (c["type"] == type) return c["state"];
        ADD_FAILURE() << object << " has no " << type;
        return {};
    };
    EXPECT_EQ(state("Rig/Camera/Shake", "CameraShaker")["runningShakes"], 1);
    EXPECT_EQ(state("Rig/Camera/Shake", "CameraShaker")["offset"].size(), 3u);
    EXPECT_EQ(state("Press", "OverheadAnimation")["blows"], 0);
    EXPECT_EQ(state("Press", "DisableWhenOffScreen")["loopRunning"], true);
    // True only if the reference to component 42 was in place for the particle trigger to
    // subscribe to.
    EXPECT_EQ(state("Press", "HammerParticleTrigger")["subscribed"], true);
    // The shake above was asked of the controller directly, so this trigger has no action of its
    // own to report.
    EXPECT_TRUE(state("Press", "ShakeTrigger")["lastActionTime"].is_null());
    EXPECT_EQ(state("Hammers", "HammerOneSideHitter")["blows"], 0);
    EXPECT_EQ(state("Hammers", "HammerTwoSidesHitter")["blows"], 0);
}

}  // namespace
