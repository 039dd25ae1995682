// Every widget can be placed in a scene file by its name, with its designer
// fields, as the screens are built.
#include "game/ui/BarViews.h"
#include "game/ui/ClickableView.h"
#include "game/ui/FillableButtonView.h"
#include "game/ui/RectRotator.h"
#include "game/ui/TimerView.h"
#include "game/ui/UIComponentWrapper.h"
#include "tests/support/Harness.h"

namespace {

using namespace QuorviLab::UIBuilder::AddOns;

// Adds nothing to the engine fixture but a suite name of its own.
class WidgetScene : public testing_support::EngineTest {};

TEST_F(WidgetScene, WidgetsLoadFromASceneByName) {
    // Loading is fatal on failure because the lookups below dereference what they find. Numbers
    // under "ref" point to ids within the same scene: 2 is the id of an object, while 30 or 61 is
    // the id of a component, so both kinds of reference are covered.
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"id": 1, "name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
            {"id": 2, "name": "Play", "components": [{"type": "RectTransform"}, {"type": "Image", "id": 20},
                {"type": "ButtonView", "fields": {"viewContainer": {"ref": 2}}}]},
            {"id": 3, "name": "Claim", "components": [{"type": "RectTransform"}, {"type": "Image", "id": 30},
                {"type": "FillableButtonView", "fields": {"fillImage": {"ref": 30}, "fillSpeed": 3, "fillEase": "Linear"}}]},
            {"id": 4, "name": "Progress", "components": [{"type": "RectTransform"}, {"type": "Image", "id": 40},
                {"type": "Text", "id": 41},
                {"type": "FillableImageBar", "fields": {"fillImage": {"ref": 40}, "Text": [{"ref": 41}], "standartText": "Lvl "}}]},
            {"id": 5, "name": "Gift", "components": [{"type": "RectTransform"}, {"type": "Image", "id": 50},
                {"type": "HorizontalBarView", "fields": {"fillImage": {"ref": 50}, "fillSpeed": 0.5}}]},
            {"id": 6, "name": "Countdown", "components": [{"type": "RectTransform"}, {"type": "Image", "id": 60},
                {"type": "Text", "id": 61}, {"type": "TimerView", "fields": {"fill": {"ref": 60}, "text": {"ref": 61}}}]},
            {"id": 7, "name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image", "id": 70},
                {"type": "ImageWrapped", "fields": {"value": {"ref": 70}}}]},
            {"id": 8, "name": "Caption", "components": [{"type": "RectTransform"}, {"type": "Text", "id": 80},
                {"type": "TextWrapped", "fields": {"value": {"ref": 80}}}]},
            {"id": 9, "name": "Rays", "components": [{"type": "RectTransform", "id": 90},
                {"type": "RectRotator", "fields": {"rotationRect": {"ref": 90}, "rotationSpeed": 45}}]}
        ]}]})"));
    // Objects are found by their path from the root, so the names and the nesting in the JSON have
    // to match these strings.
    auto* play = engine::GameObject::Find("Canvas/Play")->GetComponent<ButtonView>();
    ASSERT_NE(play, nullptr);
    // The field refers to object 2 but is expected to hold the ButtonView on that object, so the
    // loader must go from an object id to the component that suits the field.
    EXPECT_EQ(play->viewContainer.Get(), play);
    auto* claim = engine::GameObject::Find("Canvas/Claim")->GetComponent<FillableButtonView>();
    ASSERT_NE(claim, nullptr);
    EXPECT_FLOAT_EQ(claim->fillSpeed, 3.f);
    // The ease is written as a name in the scene and must arrive as the enum value.
    EXPECT_EQ(claim->fillEase, engine::Ease::Linear);
    auto* bar = engine::GameObject::Find("Canvas/Progress")->GetComponent<FillableImageBar>();
    ASSERT_NE(bar, nullptr);
    // The label references form a list in the scene, so the count shows that its single entry was
    // read.
    ASSERT_EQ(bar->Text.size(), 1u);
    EXPECT_EQ(bar->standartText, "Lvl ");
    EXPECT_FLOAT_EQ(engine::GameObject::Find("Canvas/Gift")->GetComponent<HorizontalBarView>()->GetFillSpeed(), 0.5f);
    // Tests that reference 61 was resolved to a label; an unresolved one would be false.
    EXPECT_TRUE(engine::GameObject::Find("Canvas/Countdown")->GetComponent<TimerView>()->text);
    // The wrappers give access to their component through Value, so a non-null result means the
    // "value" reference was resolved.
    EXPECT_NE(engine::GameObject::Find("Canvas/Icon")->GetComponent<ImageWrapped>()->Value(), nullptr);
    EXPECT_NE(engine::GameObject::Find("Canvas/Caption")->GetComponent<TextWrapped>()->Value(), nullptr);
    EXPECT_FLOAT_EQ(engine::GameObject::Find("Canvas/Rays")->GetComponent<Quorvi::UI::AddOns::RectRotator>()->rotationSpeed,
                    45.f);
}

}  // namespace
