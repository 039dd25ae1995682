/*
 * Checks layer lookups by name and the masks built from them, then that a config loaded from JSON
 * picks its layer by name and passes its values to a camera.
 */
#include "game/ui/UIConfig.h"

#include "tests/support/Harness.h"

using namespace engine;
using QuorviLab::UIBuilder::Config::UIConfig;
using testing_support::EngineTest;

TEST(Layers, BuiltInNamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1) << "unnamed layers are not found by the empty name";
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    // Layers 5 and 4 give 32 + 16 = 48; the unknown name adds no bit.
    EXPECT_EQ(LayerMask::GetMask({"UI", "Water", "Nope"}), (1u << 5) | (1u << 4));
}

TEST_F(EngineTest, UiConfigFromDataNamesItsLayerAndSetsACamera) {
    AddFile("data/UIConfig.json", R"({"type": "UIConfig", "fields": {
        "Names": {"uiLayer": "Water"}, "Camera": {"depth": 3, "farClipPlane": 25}}})");
    auto* config = Assets::Load<UIConfig>("data/UIConfig.json");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->Layer(), 4);
    EXPECT_EQ(config->Names.manager, "[UI]") << "what the file leaves out keeps its default";
    auto* camera = MakeWith<Camera>("ui_camera");
    EXPECT_EQ(config->Camera.SetFor(camera, config->Layer()), 1u << 4);
    EXPECT_EQ(camera->depth, 3);
    EXPECT_FLOAT_EQ(camera->farClipPlane, 25.f);

    UIConfig defaults;
    EXPECT_EQ(defaults.Layer(), 5);
    // With no camera to set, the call is still allowed and returns an empty mask.
    EXPECT_EQ(defaults.Camera.SetFor(nullptr, 5), 0u);
}
