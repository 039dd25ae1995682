// The start countdown: what it shows step by step, and that it releases the
// race exactly once however it is started.
#include "game/screens/Timer.h"

#include "tests/game/screens/ScreensFixture.h"

namespace screens_test {
namespace {

using Quorvi::Trundle::UI::Timer;

// Starts a countdown in several ways and checks its text and the number of times it releases the
// race. The timer sits under a plain object that plays its screen, so a test can halt it by
// switching that object off. Releases are counted by the game manager's view, as the difference
// from the number taken at the end of SetUp.
class TimerTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        MakeGameManager();
        screen = Make("RaceScreen", canvas->gameObject());
        timer = MakeWith<Timer>("Countdown", screen);
        text = MakeText("CountdownText", timer->gameObject());
        // Off from the beginning, so a start has to switch it on.
        text->gameObject()->SetActive(false);
        timer->timerText = text;
        timer->delay = 1;
        Step();
        releasesBefore = view->on;
    }
    int Released() const { return view->on - releasesBefore; }

    engine::GameObject* screen = nullptr;
    Timer* timer = nullptr;
    engine::Text* text = nullptr;
    int releasesBefore = 0;
};

TEST_F(TimerTest, CountsDownFromThreeThenGoReleasesTheRaceAndTheTextGoesOff) {
    timer->StartTimer();
    EXPECT_TRUE(text->gameObject()->activeSelf());
    std::vector<std::string> seen{text->text};
    for (int i = 0; i < 3; ++i) {
        // "3" is noted before the loop, and each second then adds one entry: "2", "1" and "GO!".
        StepSeconds(1.0f);
        seen.push_back(text->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "2", "1", "GO!"}));
    EXPECT_EQ(Released(), 1);
    StepSeconds(1.05f);
    EXPECT_FALSE(text->gameObject()->activeSelf());
    EXPECT_FALSE(timer->IsCounting());
    EXPECT_EQ(Released(), 1);

    engine::Json state;
    timer->ExposeState(state);
    EXPECT_EQ(state["text"], "GO!");
    EXPECT_EQ(state["releases"], 1);
}

TEST_F(TimerTest, ACountOfZeroOrBelowShowsOnlyGoAndReleasesAtOnce) {
    for (int count : {0, -1}) {
        SCOPED_TRACE(count);
        timer->count = count;
        // Releases add up over both cases, so each compares with its own beginning: 0 to 1, then 1
        // to 2.
        const int before = Released();
        timer->StartTimer();
        EXPECT_EQ(text->text, "GO!");
        EXPECT_EQ(Released(), before + 1);
        StepSeconds(1.05f);
        EXPECT_FALSE(text->gameObject()->activeSelf()) << "off one delay after GO!";
        EXPECT_EQ(Released(), before + 1);
    }
}

TEST_F(TimerTest, StartedWhileItsScreenIsOffItRunsOnceTheScreenComesOn) {
    screen->SetActive(false);
    timer->StartTimer();
    // Longer than the whole three-second count, so a timer that ran while off would have released
    // by now.
    StepSeconds(5);
    EXPECT_EQ(Released(), 0);
    EXPECT_TRUE(timer->IsCounting());

    screen->SetActive(true);
    Step();
    EXPECT_EQ(text->text, "3");
    StepSeconds(3.05f);
    EXPECT_EQ(text->text, "GO!");
    EXPECT_EQ(Released(), 1);
}

TEST_F(TimerTest, ASecondStartBeginsAgainAndTheRaceIsReleasedOnce) {
    timer->StartTimer();
    // "2" came up at 1 s, and its wait would end at 2 s, half a second after the restart below.
    StepSeconds(1.5f);
    EXPECT_EQ(text->text, "2");
    timer->StartTimer();
    EXPECT_EQ(text->text, "3");
    // Counted from the restart, "2" comes at 1 s, "1" at 2 s and "GO!" at 3 s; the 0.6 s further
    // down passes that last mark.
    StepSeconds(2.5f);
    EXPECT_EQ(text->text, "1") << "the first countdown's wait does not move the second on";
    StepSeconds(0.6f);
    EXPECT_EQ(text->text, "GO!");
    StepSeconds(3);
    EXPECT_EQ(Released(), 1);
}

TEST_F(TimerTest, HiddenHalfWayItGoesOnWhenItsScreenReturns) {
    timer->StartTimer();
    StepSeconds(1.2f);
    screen->SetActive(false);
    StepSeconds(3);
    EXPECT_EQ(Released(), 0);
    screen->SetActive(true);
    // Two steps remain after "2". Even if the interrupted wait begins anew they take 2 s, so 2.1 s
    // is enough; the 3 s hidden do not count.
    StepSeconds(2.1f);
    EXPECT_EQ(Released(), 1);
}

TEST_F(TimerTest, EachStepPopsTheTextFromNothing) {
    timer->scale = {2, 2, 2};
    timer->firsScaleTime = 0.2f;
    timer->StartTimer();
    EXPECT_FLOAT_EQ(text->transform()->localScale().x, 0);
    StepSeconds(0.25f);
    // The wide tolerance allows for the text being slightly off its full scale just after the 0.2
    // s pop.
    EXPECT_NEAR(text->transform()->localScale().x, 2, 0.3f);
}

}  // namespace
}  // namespace screens_test
