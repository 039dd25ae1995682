// Bars: the value they keep, the labels they write, how they draw it and the
// reactive value they follow.
#include "game/ui/BarViews.h"

#include <cmath>
#include <optional>

#include "tests/game/ui/WidgetFixture.h"

namespace widget_test {
namespace {

using QuorviLab::Reactive::ReactiveFloat;
using QuorviLab::UIBuilder::AddOns::FillableImageBar;
using QuorviLab::UIBuilder::AddOns::HorizontalBarView;

// Sets values on two kinds of bar and checks the value kept, the labels and the fill. The image
// bar draws a new value at once, whereas the horizontal bar keeps the value at once and moves its
// fill's right anchor there by a tween. A bar may also follow a reactive value, one at a time,
// until it is destroyed. SetUp finishes the image bar's parts before Init; the horizontal bars are
// built in their own tests.
class BarTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        bar = MakeWidget<FillableImageBar>("Bar");
        fill = MakeImage("BarFill", bar->gameObject(), {0, 0}, {300, 40});
        fill->type = engine::Image::Type::Filled;
        bar->fillImage = fill;
        labelA = MakeWith<engine::Text>("LabelA", bar->gameObject());
        labelB = MakeWith<engine::Text>("LabelB", bar->gameObject());
        // A marker text: a label that still reads this was not written to.
        labelA->text = labelB->text = "untouched";
        bar->Text = {labelA, nullptr, labelB};  // an empty slot is passed over
        bar->standartText = "Lvl ";
        bar->Init();
    }
    FillableImageBar* bar = nullptr;
    engine::Image* fill = nullptr;
    engine::Text* labelA = nullptr;
    engine::Text* labelB = nullptr;
};

// One row of the value table. An empty `text` means SetValue gets none and the labels must stay as
// they were; `stored` is what the bar keeps and draws.
struct ValueCase {
    const char* name;
    float amount;
    std::optional<std::string> text;
    float stored;
    const char* label;
};

class BarValues : public BarTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(BarValues, SetValueClampsAndWritesTheLabelsOnlyWithAText) {
    const ValueCase& c = GetParam();
    // A known value to fall back on: the not-a-number row expects this 0.4 to survive, which a bar
    // still at its initial value could not show.
    bar->SetValue(0.4f);
    bar->SetValue(c.amount, c.text);
    EXPECT_FLOAT_EQ(bar->GetValue(), c.stored) << c.name;
    EXPECT_FLOAT_EQ(fill->fillAmount, c.stored) << c.name << ": drawn at once";
    EXPECT_EQ(labelA->text, c.label) << c.name;
    EXPECT_EQ(labelB->text, c.label) << c.name;
    engine::Json state;
    bar->ExposeState(state);
    EXPECT_FLOAT_EQ(state["fillAmount"].get<float>(), c.stored) << c.name;
}

// The lambda names each test after its row; GoogleTest accepts only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(Widgets, BarValues,
                         ::testing::Values(ValueCase{"above_one", 1.7f, "t", 1.f, "Lvl t"},
                                           ValueCase{"below_zero", -3.f, std::nullopt, 0.f, "untouched"},
                                           ValueCase{"inside", 0.25f, "3/4", 0.25f, "Lvl 3/4"},
                                           ValueCase{"not_a_number", std::nanf(""), std::nullopt, 0.4f, "untouched"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BarTest, ConnectedItFollowsOneSourceUntilDestroyed) {
    ReactiveFloat first{0.3f}, second{0.6f};
    bar->ConnectTo(&first);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.3f) << "set at once";
    first.SetValue(0.5f);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.5f);

    bar->ConnectTo(&second);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.6f);
    // A bar still tied to `first` would jump to 0.9 here.
    first.SetValue(0.9f);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.6f) << "the old source no longer reaches it";
    // One listener remains after the bar has moved away; `second` must come down to the same count
    // once the bar is destroyed.
    EXPECT_EQ(first.OnChangedEvent.Count(), 1u);
    EXPECT_EQ(labelA->text, "untouched") << "a source gives no text";

    engine::Destroy(bar->gameObject());
    Step();
    EXPECT_EQ(second.OnChangedEvent.Count(), 1u);
    second.SetValue(0.1f);  // nothing left to call
}

TEST_F(BarTest, HorizontalBarMovesTheRightAnchorAtItsSpeed) {
    auto* hbar = MakeWidget<HorizontalBarView>("HBar");
    auto* hfill = MakeImage("HFill", hbar->gameObject(), {0, 0}, {0, 40});
    auto* rt = hfill->gameObject()->GetComponent<engine::RectTransform>();
    // The y anchors are neither 0 nor 1, so the checks below can tell that the bar moves x alone.
    rt->anchorMin = {0, 0.2f};
    rt->anchorMax = {0, 0.8f};
    hbar->fillImage = hfill;
    hbar->SetFillSpeed(2);
    EXPECT_FLOAT_EQ(hbar->GetFillSpeed(), 2.f);
    hbar->fillEase = engine::Ease::Linear;
    hbar->Init();

    hbar->SetValue(1.7f);  // 1 anchor unit at 2 per second: half a second
    // 0.24 s at 2 per second gives about 0.48, within the 0.05 allowed around 0.5.
    StepSeconds(0.24f);
    EXPECT_NEAR(rt->anchorMax.x, 0.5f, 0.05f);
    // The value is already the clamped 1 while the fill is still half-way.
    EXPECT_FLOAT_EQ(hbar->GetValue(), 1.f);

    hbar->SetValue(0.25f);  // cuts the first tween off where it is
    // The way back from about 0.48 to 0.25 takes some 0.12 s at this speed, so the tween is long
    // over.
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(rt->anchorMax.x, 0.25f);
    EXPECT_FLOAT_EQ(rt->anchorMax.y, 0.8f);
    EXPECT_FLOAT_EQ(rt->anchorMin.x, 0.f);

    engine::Time::timeScale = 0;  // bars move while the game is paused
    hbar->SetValue(0.75f);
    // From 0.25 to 0.75 takes 0.25 s, counted in real time because the scaled clock stands still.
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(rt->anchorMax.x, 0.75f);
    // The time scale is global, so it is put back before the test ends.
    engine::Time::timeScale = 1;
}

TEST_F(BarTest, HorizontalBarDestroyedMidTweenLeavesItsFillImageAlone) {
    auto* hbar = MakeWidget<HorizontalBarView>("HBar");
    // Its parent is the canvas, so it outlives the bar and can still be read after the bar is
    // destroyed.
    auto* hfill = MakeImage("HFill", canvas->gameObject(), {0, 0}, {0, 40});  // not under the bar
    auto* rt = hfill->gameObject()->GetComponent<engine::RectTransform>();
    rt->anchorMax = {0, 1};
    hbar->fillImage = hfill;
    hbar->Init();
    hbar->SetValue(1.f);
    StepSeconds(0.2f);
    engine::Destroy(hbar->gameObject());
    Step();  // gone at the end of this frame
    // Read after the Step that removes the bar, since the tween may still move the fill during
    // that frame.
    const float partly = rt->anchorMax.x;
    EXPECT_GT(partly, 0.f);
    EXPECT_LT(partly, 1.f);
    // A tween that outlived its bar would carry the anchor on towards 1 in this second.
    StepSeconds(1.f);
    EXPECT_FLOAT_EQ(rt->anchorMax.x, partly);
}

}  // namespace
}  // namespace widget_test
