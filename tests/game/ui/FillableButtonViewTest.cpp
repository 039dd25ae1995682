// The fill-up button: it follows a reactive value, is clickable only when
// full, pulses while full, and lets go of its source when replaced or destroyed.
#include "game/ui/FillableButtonView.h"

#include <cmath>
#include <limits>

#include "tests/game/ui/WidgetFixture.h"

namespace widget_test {
namespace {

using QuorviLab::Reactive::ReactiveFloat;
using QuorviLab::UIBuilder::AddOns::FillableButtonView;

// The fill image hangs on the canvas and not on the button, so it survives the button and can be
// inspected after a destroy. The pulse is a test fade that counts how often it was started, which
// is how the tests tell one attention loop from two. The source is a member, so it is still there
// while a test destroys the button.
class FillButtonTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        button = MakeWidget<FillableButtonView>("Fill");
        fill = MakeImage("FillImage", canvas->gameObject(), {0, 300}, {300, 40});
        fill->type = engine::Image::Type::Filled;
        fill->fillAmount = 0;
        button->fillImage = fill;
        button->fillSpeed = 2;
        pulse = MakeFade(1, 0.2f);
        button->AttentionAnimator = pulse;
        button->Init();
        button->OnClickEvent.Add([this] { ++clicks; });
        button->OnClickFailEvent.Add([this] { ++refused; });
        Step();
    }
    // Pulses started during `seconds`.
    int PulsesOver(float seconds) {
        const int before = pulse->animated;
        StepSeconds(seconds);
        return pulse->animated - before;
    }

    FillableButtonView* button = nullptr;
    engine::Image* fill = nullptr;
    ui_test::FadeOver* pulse = nullptr;
    ReactiveFloat source{0.f};
    int clicks = 0, refused = 0;
};

TEST_F(FillButtonTest, FillsUpBecomesClickableAndPulsesOnlyWhileFull) {
    button->SetFillSource(&source);
    EXPECT_FALSE(button->IsInteractable());

    source.SetValue(0.5f);
    // The way takes 0.5 / 2 = 0.25 s, so 0.4 s leaves room for the fill to arrive and stay.
    StepSeconds(0.4f);  // 0.5 fill units at 2 per second
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.5f);
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_EQ(pulse->animated, 0);
    // A tap on a button that is not full raises the refused event instead of a click.
    Tap(centre);
    EXPECT_EQ(refused, 1);

    source.SetValue(1.f);
    // No frame has run since the value changed, so the fill image is still at 0.5: the value makes
    // the button clickable, not the image catching up with it.
    EXPECT_TRUE(button->IsInteractable());
    EXPECT_EQ(pulse->animated, 1) << "the pulse starts when the value reaches 1";
    // The first pulse started before this count. Pulses of 0.2 s back to back would start at about
    // 0.2, 0.4, 0.6, 0.8 and 1 s, so five is the ceiling, and frames lost between pulses lower the
    // number.
    const int pulses = PulsesOver(1.f);
    EXPECT_GE(pulses, 3);
    EXPECT_LE(pulses, 5);
    EXPECT_FLOAT_EQ(fill->fillAmount, 1.f);
    Tap(centre);
    EXPECT_EQ(clicks, 1);
    engine::Json state;
    button->ExposeState(state);
    EXPECT_EQ(state["IsInteractable"], true);

    // Dropping: not clickable at once, the pulse playing ends and no other starts.
    source.SetValue(0.8f);
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_LE(PulsesOver(1.f), 1);
    EXPECT_FALSE(button->AttentionTween());

    // Full again: one loop again, and a second 1 starts no second loop.
    source.SetValue(1.f);
    source.SetValue(1.f);
    const int again = PulsesOver(1.f);
    EXPECT_GE(again, 3);
    EXPECT_LE(again, 5);
}

TEST_F(FillButtonTest, RefilledDuringTheLastPulseOfAStoppedLoopOneLoopRuns) {
    button->SetFillSource(&source);
    source.SetValue(1.f);
    StepSeconds(0.1f);
    source.SetValue(0.8f);  // the pulse under way plays out...
    // One frame after 0.1 s the 0.2 s pulse is still running, so the stopped loop has not wound
    // down when the refill comes.
    Step();
    source.SetValue(1.f);   // ...and a refill comes before it has
    const int pulses = PulsesOver(2.f);
    EXPECT_GE(pulses, 7);
    EXPECT_LE(pulses, 10) << "two loops would cut each other's pulses short every frame";
    EXPECT_TRUE(button->IsInteractable());
}

struct FillCase {
    const char* name;
    float value;
    float fill;      // where the fill image ends
    bool filled;
};

class FillValues : public FillButtonTest, public ::testing::WithParamInterface<FillCase> {};

// The source holds 0.5 before the button subscribes. The NaN case ends at 0.5, which shows that
// SetFillSource takes over the current value and does not wait for the next change.
TEST_P(FillValues, OutOfRangeValuesFillToTheNearestEndAndNaNIsIgnored) {
    const FillCase& c = GetParam();
    source.SetValue(0.5f);
    button->SetFillSource(&source);
    StepSeconds(0.4f);
    source.SetValue(c.value);
    // From 0.5 either end is 0.5 / 2 = 0.25 s away, so a full second would also reveal a fill that
    // runs past 0 or 1.
    StepSeconds(1.f);
    EXPECT_FLOAT_EQ(fill->fillAmount, c.fill) << c.name;
    EXPECT_EQ(button->IsFilled(), c.filled) << c.name;
    EXPECT_EQ(button->IsInteractable(), c.filled) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Widgets, FillValues,
                         ::testing::Values(FillCase{"above one", 1.7f, 1.f, true},
                                           FillCase{"below zero", -3.f, 0.f, false},
                                           FillCase{"infinite", std::numeric_limits<float>::infinity(), 1.f, true},
                                           FillCase{"not a number", std::nanf(""), 0.5f, false}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter's name, so "above one" becomes "above_one".
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

TEST_F(FillButtonTest, ANewSourceReplacesTheOldSubscription) {
    ReactiveFloat other{0.f};
    button->SetFillSource(&source);
    button->SetFillSource(&other);
    // Setting the same source twice must not subscribe twice: the count of 2 below is the
    // do-nothing listener plus the button.
    button->SetFillSource(&other);
    EXPECT_EQ(source.OnChangedEvent.Count(), 1u) << "only the do-nothing listener is left";
    EXPECT_EQ(other.OnChangedEvent.Count(), 2u);

    // The replaced source reaching 1 must not fill the button. The single pulse counted further
    // down comes from the new source.
    source.SetValue(1.f);
    EXPECT_FALSE(button->IsFilled());
    other.SetValue(1.f);
    EXPECT_TRUE(button->IsFilled());
    EXPECT_EQ(pulse->animated, 1);

    button->SetFillSource(nullptr);
    EXPECT_EQ(other.OnChangedEvent.Count(), 1u);
}

TEST_F(FillButtonTest, DestroyedMidFillItLetsGoOfItsSourceAndItsFill) {
    button->SetFillSource(&source);
    source.SetValue(1.f);
    // At 2 per second the fill has covered about 0.2 of its way to 1, so it is cut off while
    // moving.
    StepSeconds(0.1f);
    engine::Destroy(button->gameObject());
    Step();  // gone at the end of this frame
    // Read after the frame of the destroy, since the button may still move the fill during that
    // frame.
    const float partly = fill->fillAmount;
    EXPECT_GT(partly, 0.f);
    EXPECT_LT(partly, 1.f);
    EXPECT_EQ(source.OnChangedEvent.Count(), 1u);
    source.SetValue(0.2f);
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(fill->fillAmount, partly) << "the fill image, which lives on, is left alone";
}

TEST_F(FillButtonTest, ASourceThatGoesFirstIsNotTouchedWhenTheButtonGoes) {
    auto gone = std::make_unique<ReactiveFloat>(0.3f);
    button->SetFillSource(gone.get());
    gone.reset();  // a module's value that went with its scene
    // The button has to learn of the source's end by itself, as nobody called
    // SetFillSource(nullptr). Its own destruction comes after this and relies on the pointer being
    // null by then.
    EXPECT_EQ(button->FillSource(), nullptr);
    engine::Destroy(button->gameObject());
    Step();  // would read the freed source if it unsubscribed blindly
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace widget_test
