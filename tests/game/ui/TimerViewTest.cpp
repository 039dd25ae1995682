// The on-screen countdown: what it shows frame by frame, how a new run or a
// stop ends the old count, and that it falls silent with its view.
#include "game/ui/TimerView.h"

#include <set>

#include "tests/game/ui/WidgetFixture.h"

namespace widget_test {
namespace {

using QuorviLab::UIBuilder::AddOns::TimerView;

// Shared set-up gives each test an initialised timer with a filled image and a label as its
// children, both also reachable through the fixture's own pointers.
class TimerViewTest : public WidgetTest {
protected:
    void SetUp() override {
        // The base set-up must come first: it makes the canvas that MakeWidget parents the timer
        // to.
        WidgetTest::SetUp();
        view = MakeWidget<TimerView>("Timer");
        fill = MakeImage("TimerFill", view->gameObject(), {0, 0}, {100, 100});
        fill->type = engine::Image::Type::Filled;
        label = MakeWith<engine::Text>("TimerText", view->gameObject());
        view->fill = fill;
        view->text = label;
        view->Init();
        Step();
    }
    TimerView* view = nullptr;
    engine::Image* fill = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(TimerViewTest, AThreeSecondCountShowsWholeSecondsLeftAndEndsAtZero) {
    int expired = 0;
    view->Run(3.f, [&] { ++expired; });
    EXPECT_EQ(label->text, "3");
    EXPECT_GT(fill->fillAmount, 0.99f);

    // A text is added only when it differs from the last one, so the list holds the sequence of
    // labels however many frames each one stays.
    std::vector<std::string> shown{label->text};
    float lastFill = fill->fillAmount;
    bool fillOnlyFalls = true;
    std::set<std::string> inLastSecond;
    // The cap of 200 frames ends the loop if expiry never comes; the check on expired then fails
    // instead of the test hanging.
    for (int frame = 0; frame < 200 && expired == 0; ++frame) {
        Step();
        if (shown.back() != label->text) shown.push_back(label->text);
        fillOnlyFalls = fillOnlyFalls && fill->fillAmount <= lastFill && fill->fillAmount >= 0;
        lastFill = fill->fillAmount;
        // After the first Step, frame is 0 and two deltas have been counted. The window from 2.05
        // to 2.95 keeps clear of the whole-second edges: at 2.5 s elapsed 0.5 s is left, which
        // must show as "1" because the label rounds up.
        const float elapsed = (frame + 2) * frameDelta;  // Run's own update counted the frame before
        if (elapsed > 2.05f && elapsed < 2.95f) inLastSecond.insert(label->text);
    }
    EXPECT_EQ(expired, 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "0"})) << "never \"-0\" nor below";
    EXPECT_EQ(inLastSecond, std::set<std::string>{"1"});
    EXPECT_TRUE(fillOnlyFalls);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.f);
    engine::Json state;
    view->ExposeState(state);
    EXPECT_EQ(state["text"], "0");
    EXPECT_EQ(state["running"], false);

    StepSeconds(0.5f);
    EXPECT_EQ(expired, 1) << "nothing after the end";
}

TEST_F(TimerViewTest, ASecondRunReplacesTheFirstWhoseExpiryNeverComes) {
    int first = 0, second = 0;
    view->Run(0.5f, [&] { ++first; });
    StepSeconds(0.3f);
    view->Run(2.f, [&] { ++second; });
    EXPECT_EQ(label->text, "2");
    // The first run would have expired 0.2 s into this second, so a surviving count would show up
    // in first. The 1.2 s step below brings the second run to 2.2 s, past its 2 s.
    StepSeconds(1.f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(label->text, "1") << "only the new count writes the label";
    StepSeconds(1.2f);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
}

TEST_F(TimerViewTest, StopEndsTheCountWithoutExpiryAndRunAsyncCompletes) {
    int expired = 0;
    engine::Task<> task = view->RunAsync(2.f, [&] { ++expired; });
    StepSeconds(0.5f);
    EXPECT_FALSE(task.IsCompleted());
    // Stopping 0.5 s into 2 s still completes the task successfully, while the expiry callback
    // stays uncalled.
    view->Stop();
    Step(2);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    const std::string frozen = label->text;
    StepSeconds(2.f);
    EXPECT_EQ(expired, 0);
    EXPECT_EQ(label->text, frozen);

    engine::Task<> full = view->RunAsync(0.2f, [&] { ++expired; });
    StepSeconds(0.3f);
    EXPECT_TRUE(full.IsCompletedSuccessfully());
    EXPECT_EQ(expired, 1);
}

TEST_F(TimerViewTest, DestroyedMidCountNeitherViewNorExpiryHearsFromIt) {
    auto* outside = MakeWith<engine::Text>("OutsideLabel", canvas->gameObject());
    view->text = outside;  // a label that outlives the view
    int expired = 0;
    view->Run(1.f, [&] { ++expired; });
    StepSeconds(0.3f);
    const std::string at = outside->text;
    // The run is 0.3 s into 1 s here, so the 1.5 s that follow pass the moment it would have
    // expired.
    engine::Destroy(view->gameObject());
    StepSeconds(1.5f);
    EXPECT_EQ(expired, 0);
    EXPECT_EQ(outside->text, at);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

class NoTime : public TimerViewTest, public ::testing::WithParamInterface<float> {};

TEST_P(NoTime, ACountWithNoTimeShowsZeroAndAnEmptyFillAndExpires) {
    int expired = 0;
    view->Run(GetParam(), [&] { ++expired; });
    // Label and fill are read before any frame passes, so Run itself must write them; only the
    // expiry is given two frames to arrive.
    EXPECT_EQ(label->text, "0");
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.f);
    Step(2);
    EXPECT_EQ(expired, 1);
}

INSTANTIATE_TEST_SUITE_P(Widgets, NoTime, ::testing::Values(0.f, -5.f));

}  // namespace
}  // namespace widget_test
