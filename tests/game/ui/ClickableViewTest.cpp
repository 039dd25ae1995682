// Buttons tapped through the UI's pointer routing: the events they raise,
// the press animations they play, and how a quick second tap or a hide under
// the finger leaves them.
#include "game/ui/ClickableView.h"

#include "tests/game/ui/WidgetFixture.h"

namespace widget_test {
namespace {

using QuorviLab::UIBuilder::AddOns::ButtonView;

class ButtonTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        button = MakeWidget<ButtonView>("Button");
        button->viewContainer = button;
        down = MakeScale(0.8f, 0.2f);
        up = MakeScale(1.f, 0.2f);
        button->pointerDownAnimator = down;
        button->pointerUpAnimator = up;
        button->Init();
        button->OnDownEvent.Add([this] { journal.push_back("down"); });
        button->OnUpEvent.Add([this] { journal.push_back("up"); });
        button->OnClickEvent.Add([this] { journal.push_back("click"); });
        button->OnClickFailEvent.Add([this] { journal.push_back("refused"); });
        Step();  // first layout
    }
    float Scale() const { return button->transform()->localScale().x; }

    ButtonView* button = nullptr;
    ScaleOver* down = nullptr;
    ScaleOver* up = nullptr;
    std::vector<std::string> journal;
};

TEST_F(ButtonTest, ATapRaisesDownUpClickAndPlaysBothAnimations) {
    Press(centre);
    EXPECT_EQ(journal, (std::vector<std::string>{"down"}));
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(Scale(), 0.8f);
    Release(centre);
    EXPECT_EQ(journal, (std::vector<std::string>{"down", "up", "click"}));
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(Scale(), 1.f);

    // A release away from the button is no click.
    Press(centre);
    Release({10, 10});
    EXPECT_EQ(journal, (std::vector<std::string>{"down", "up", "click", "down", "up"}));
}

TEST_F(ButtonTest, ARefusedClickStillAnimatesAndRaisesOnlyTheRefusedEvent) {
    button->SetIsInteractable(false);
    engine::Json state;
    button->ExposeState(state);
    EXPECT_EQ(state["IsInteractable"], false);

    Press(centre);
    StepSeconds(0.1f);
    EXPECT_LT(Scale(), 1.f) << "the press animates although the click will not count";
    Release(centre);
    StepSeconds(0.3f);
    EXPECT_EQ(journal, (std::vector<std::string>{"down", "up", "refused"}));
    EXPECT_EQ(down->startScales.size(), 1u);
    EXPECT_EQ(up->startScales.size(), 1u);
    EXPECT_FLOAT_EQ(Scale(), 1.f);
}

TEST_F(ButtonTest, AQuickSecondPressFinishesTheRunningAnimationFirst) {
    Tap(centre);   // the press animation is cut short by the release
    Press(centre);  // and the release animation by the second press
    Release(centre);
    // Each animation started where the one before it ends.
    EXPECT_EQ(down->startScales, (std::vector<float>{1.f, 1.f}));
    EXPECT_EQ(up->startScales, (std::vector<float>{0.8f, 0.8f}));
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(Scale(), 1.f);
    EXPECT_FALSE(button->PointerTween());
    EXPECT_EQ(journal, (std::vector<std::string>{"down", "up", "click", "down", "up", "click"}));
}

TEST_F(ButtonTest, HiddenWhileHeldItComesBackReleased) {
    Press(centre);
    StepSeconds(0.1f);
    button->gameObject()->SetActive(false);  // its screen went away under the finger
    Release(centre);
    EXPECT_FLOAT_EQ(Scale(), 1.f);
    EXPECT_EQ(up->immediate, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"down"})) << "no release reaches an inactive view";

    button->gameObject()->SetActive(true);
    Step();
    EXPECT_FLOAT_EQ(Scale(), 1.f);
    Tap(centre);
    EXPECT_EQ(journal.back(), "click");
}

TEST_F(ButtonTest, RemoveAllLeavesOneEmptyHandlerPerEvent) {
    button->RemoveAllOnDownEvents();
    button->RemoveAllOnUpEvents();
    button->RemoveAllOnClickEvents();
    button->RemoveAllOnClickFailEvents();
    for (auto* e : {&button->OnDownEvent, &button->OnUpEvent, &button->OnClickEvent, &button->OnClickFailEvent})
        EXPECT_EQ(e->Count(), 1u);
    Tap(centre);
    EXPECT_TRUE(journal.empty());
}

TEST_F(ButtonTest, AGroupThatIsNotInteractableStopsTheTapAltogether) {
    button->DisableInteraction();
    Tap(centre);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(down->startScales.empty());
}

TEST_F(ButtonTest, DestroyedMidPressItLeavesItsGraphicReleasedAndStill) {
    // The press animation acts on another view, which outlives the button.
    auto* graphic = MakeWidget<ButtonView>("Graphic", {50, 50});
    graphic->CG->blocksRaycasts = false;
    button->viewContainer = graphic;
    Press(centre);
    StepSeconds(0.06f);
    EXPECT_LT(graphic->transform()->localScale().x, 1.f);
    engine::Destroy(button->gameObject());
    Step();
    EXPECT_FLOAT_EQ(graphic->transform()->localScale().x, 1.f);
    EXPECT_FALSE(engine::tweens::IsTweening(graphic->transform()));
    Release(centre);
    StepSeconds(0.3f);
    EXPECT_EQ(journal, (std::vector<std::string>{"down"}));
    EXPECT_EQ(up->startScales.size(), 0u);
}

}  // namespace
}  // namespace widget_test
