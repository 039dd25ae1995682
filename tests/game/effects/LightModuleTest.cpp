/*
 * Checks that a light module turns its light to the preset rotation listed for a camera type. The
 * fixture pairs one light with one module, and the first test calls ChangeLight on that pair with
 * presets built in code. The second test ignores the pair and loads its own objects from scene
 * JSON, then finds them by name, so it also covers reading the enum names and the reference to the
 * light.
 */
#include <gtest/gtest.h>

#include "game/effects/LightModule.h"
#include "tests/support/Harness.h"

namespace {

using Quorvi::Trundle::Enums::CameraType;
using Quorvi::Trundle::ProjectSpecific::LightModule;
using Quorvi::Trundle::ProjectSpecific::LightPreset;

class LightModuleTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        light = MakeWith<engine::Light>("Sun");
        // This starting turn differs from both Shop presets, so a ChangeLight that did nothing
        // would fail the first comparison.
        light->transform()->SetEulerAngles({45, 0, 0});
        module = MakeWith<LightModule>("Lights");
        module->light = light;
    }
    engine::Quaternion Turn() const { return light->transform()->rotation(); }

    engine::Light* light = nullptr;
    LightModule* module = nullptr;
};

TEST_F(LightModuleTest, TheFirstPresetOfATypeWinsAndAMissingOneChangesNothing) {
    module->lightRotations = {LightPreset{CameraType::Shop, {10, 20, 0}}, LightPreset{CameraType::Shop, {80, 90, 0}}};
    module->ChangeLight(CameraType::Shop);
    EXPECT_EQ(Turn(), engine::math::Euler(10, 20, 0));
    module->ChangeLight(CameraType::Game);  // no Game preset
    EXPECT_EQ(Turn(), engine::math::Euler(10, 20, 0));

    module->light = nullptr;
    module->ChangeLight(CameraType::Shop);  // no light: nothing to turn
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(LightModuleTest, PresetsLoadFromASceneFileByName) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"id": 1, "name": "Sun", "rotation": [45, 0, 0], "components": [{"type": "Light", "id": 10}]},
        {"id": 2, "name": "Lights", "components": [{"type": "LightModule", "id": 20, "fields": {
            "light": {"ref": 10},
            "lightRotations": [{"cameraType": "Game", "rotation": [50, 330, 0]},
                               {"cameraType": "Shop", "rotation": [30, 120, 0]}]}}]}]})"));
    auto* lights = engine::GameObject::Find("Lights")->GetComponent<LightModule>();
    ASSERT_NE(lights, nullptr);
    // Shop is second in the list here, so picking by position would give 50, 330, 0.
    lights->ChangeLight(CameraType::Shop);
    EXPECT_NEAR(engine::math::Angle(engine::GameObject::Find("Sun")->transform()->rotation(),
                                    engine::math::Euler(30, 120, 0)),
                0.f, 0.01f);
}

}  // namespace
