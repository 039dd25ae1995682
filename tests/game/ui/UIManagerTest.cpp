/*
 * Drives UIManager and single views through showing, hiding, initialising and attention, and
 * checks visibility, events and timing. Screens come from AddScreen, which gives each a fade in
 * and a fade out and appends it to the manager's list; the manager then finds them by class. The
 * journaling subclasses count the show and hide callbacks and note them in one shared list, so
 * both number and order can be checked. Tests set up the views, start an action and step frames
 * before reading results, except where the effect must be immediate.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/ui/UIManager.h"
#include "tests/game/ui/TestAnimators.h"
#include "tests/support/Harness.h"

namespace {

using QuorviLab::UIBuilder::Core::UIManager;
using QuorviLab::UIBuilder::Core::UIElements::ScreenView;
using QuorviLab::UIBuilder::Core::UIElements::View;

// Two screen classes, one deriving from the other, so "is a T" is exercised.
class MenuScreen : public ScreenView {};
class RaceScreen : public ScreenView {};
class BigRaceScreen : public RaceScreen {};

// Records every event it raises into a shared journal.
template <typename Base>
class Journaled : public Base {
public:
    // Borrowed from the fixture; while it is null the counters still work and nothing is noted.
    std::vector<std::string>* journal = nullptr;
    std::string tag;
    int showStarts = 0, showEnds = 0, hideStarts = 0, hideEnds = 0;

protected:
    void OnShowStart() override { ++showStarts; Note("show-start"); }
    void OnShowEnd() override { ++showEnds; Note("show-end"); }
    void OnHideStart() override { ++hideStarts; Note("hide-start"); }
    void OnHideEnd() override { ++hideEnds; Note("hide-end"); }

private:
    void Note(const char* what) {
        if (journal) journal->push_back(tag + " " + what);
    }
};

class UIManagerTest : public testing_support::EngineTest {
protected:
    // Builds a screen with its own pair of animators, to opacity 1 for showing and 0 for hiding,
    // each lasting the given seconds. The order of calls matters: it is the order of the manager's
    // list, which decides between two screens of one class. Init is left to the test.
    template <typename S>
    Journaled<S>* AddScreen(const std::string& name, bool active = true, float seconds = 0.2f) {
        auto* go = Make(name);
        auto* cg = go->AddComponent<engine::CanvasGroup>();
        auto* s = go->AddComponent<Journaled<S>>();
        s->CG = cg;
        s->journal = &journal;
        s->tag = name;
        auto* in = MakeAnimator(1, seconds);
        auto* out = MakeAnimator(0, seconds);
        s->InAnimation = in;
        s->OutAnimation = out;
        go->SetActive(active);
        manager->screens.push_back(s);
        return s;
    }

    void SetUp() override {
        EngineTest::SetUp();
        manager = MakeWith<UIManager>("[UI]");
    }
    ui_test::FadeOver* MakeAnimator(float to, float seconds) {
        // The raw pointers handed out stay valid as the vector grows, since growth moves the
        // owning pointers and not the animators themselves.
        animators.push_back(std::make_unique<ui_test::FadeOver>());
        animators.back()->to = to;
        animators.back()->seconds = seconds;
        return animators.back().get();
    }

    UIManager* manager = nullptr;
    std::vector<std::string> journal;
    std::vector<std::unique_ptr<ui_test::FadeOver>> animators;  // assets live as long as the test
};

TEST_F(UIManagerTest, SoloShowHidesEveryOtherScreenButIgnoredOnes) {
    auto* menu = AddScreen<MenuScreen>("Menu");
    auto* race = AddScreen<RaceScreen>("Race");
    auto* overlay = AddScreen<MenuScreen>("Overlay");
    overlay->Ignore = true;
    for (auto* s : std::vector<ScreenView*>{menu, race, overlay}) s->Init();

    EXPECT_EQ(manager->Show<RaceScreen>(true, true, true), race);
    // Half a second outlasts the default fades of 0.2 s, so both the show and the hide have ended
    // when visibility is read.
    StepSeconds(0.5f);
    EXPECT_TRUE(race->IsVisible());
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_TRUE(overlay->IsVisible());
    EXPECT_EQ(overlay->hideStarts, 0);

    // Ignored screens are invisible to Show and Hide but found by GetWindow.
    overlay->gameObject()->SetActive(true);
    EXPECT_EQ(manager->GetWindow<MenuScreen>(), menu);
    EXPECT_EQ(manager->Hide<MenuScreen>(true, true), menu);
    // With both menu screens now ignored, Show has no candidate left and returns null, while
    // GetWindow still returns the first in the list.
    menu->Ignore = true;
    EXPECT_EQ(manager->Show<MenuScreen>(false, true, true), nullptr);
    EXPECT_EQ(manager->GetWindow<MenuScreen>(), menu);
}

TEST_F(UIManagerTest, SoloShowOfAMissingClassReturnsNoneAndStillHidesTheRest) {
    auto* menu = AddScreen<MenuScreen>("Menu");
    auto* race = AddScreen<RaceScreen>("Race");
    menu->Init();
    race->Init();
    // Matching goes one way: a RaceScreen is not a BigRaceScreen, so nothing is shown, yet the
    // solo flag still hides both screens.
    EXPECT_EQ(manager->Show<BigRaceScreen>(true, true, true), nullptr);
    StepSeconds(0.5f);
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_FALSE(race->IsVisible());
}

TEST_F(UIManagerTest, TwoScreensOfOneClassTheFirstIsShownTheSecondHidden) {
    // The derived class is listed first on purpose: it counts as a RaceScreen, so Show<RaceScreen>
    // takes it and treats the exact match behind it as one of the others.
    auto* first = AddScreen<BigRaceScreen>("First");
    auto* second = AddScreen<RaceScreen>("Second");
    first->Init();
    second->Init();
    EXPECT_EQ(manager->Show<RaceScreen>(true, true, true), first);
    StepSeconds(0.5f);
    EXPECT_TRUE(first->IsVisible());
    EXPECT_FALSE(second->IsVisible());
    EXPECT_EQ(second->hideEnds, 1);
}

TEST_F(UIManagerTest, EventsAndQueuesRunOnceInOrder) {
    auto* race = AddScreen<RaceScreen>("Race", /*active*/ false);
    race->Init();
    std::vector<std::string> order;
    // Visibility is read when the callback runs, not when it is queued, which proves the object is
    // already active by the time the start queue plays.
    race->ShowStartEventsQueue.push_back([&] { order.push_back(race->IsVisible() ? "queue:visible" : "queue:hidden"); });
    race->ShowEndEventsQueue.push_back([&] { order.push_back("end-queue"); });
    race->OnShowStartEvent.Add([&] { order.push_back("listener"); });

    race->Show(true, true);
    EXPECT_FALSE(race->IsVisible()) << "the object activates when the animation starts playing";
    Step();
    EXPECT_TRUE(race->IsVisible());
    EXPECT_EQ(order, (std::vector<std::string>{"queue:visible", "listener"}));
    StepSeconds(0.3f);
    EXPECT_EQ(order, (std::vector<std::string>{"queue:visible", "listener", "end-queue"}));
    EXPECT_EQ(journal, (std::vector<std::string>{"Race show-start", "Race show-end"}));

    // The queues were emptied: a second show runs only the listener.
    race->Show(true, true);
    StepSeconds(0.3f);
    // Three entries from the first show plus one from the listener make four; a queue that kept
    // its callbacks would add more.
    EXPECT_EQ(order.size(), 4u);
    EXPECT_EQ(order.back(), "listener");
}

TEST_F(UIManagerTest, ShowCutsOffARunningHideWhichNeverDeactivates) {
    auto* race = AddScreen<RaceScreen>("Race", true, 1.0f);
    race->Init();
    // Alpha is fixed at 1 so that halfway through the 1 s fade it must lie in between; the bounds
    // 0.2 and 0.8 leave room for easing.
    race->CG->alpha = 1;
    race->Hide(true, true);
    StepSeconds(0.5f);
    const float partly = race->CG->alpha;
    EXPECT_GT(partly, 0.2f);
    EXPECT_LT(partly, 0.8f);
    race->Show(true, true);
    Step();
    EXPECT_GT(race->CG->alpha, partly) << "the in animation plays from the partly hidden state";
    // The interrupted hide would have ended within these two seconds, so a zero hideEnds shows it
    // was cut off and not just delayed.
    StepSeconds(2.f);
    EXPECT_EQ(race->hideEnds, 0);
    EXPECT_TRUE(race->IsVisible());
    EXPECT_FLOAT_EQ(race->CG->alpha, 1.f);
}

TEST_F(UIManagerTest, InitHidesEveryScreenAndShowsShowOnInitWithOnlyItsShowEvents) {
    auto* menu = AddScreen<MenuScreen>("Menu");
    auto* race = AddScreen<RaceScreen>("Race");
    auto* late = AddScreen<MenuScreen>("Late", /*active*/ false);
    race->ShowOnInit = true;
    manager->Init();
    StepSeconds(0.5f);
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_TRUE(race->IsVisible());
    // Init hides the other screens, but the one marked ShowOnInit must get no hide event, not even
    // a start.
    EXPECT_EQ(race->hideStarts + race->hideEnds, 0);
    EXPECT_EQ(race->showStarts, 1);
    EXPECT_EQ(race->showEnds, 1);
    // An inactive view gets its out animation's end state at Init, silently.
    auto* lateOut = static_cast<ui_test::FadeOver*>(late->OutAnimation.Get());
    EXPECT_EQ(lateOut->immediate, 1);
    EXPECT_FLOAT_EQ(late->CG->alpha, 0.f);
    EXPECT_EQ(late->hideStarts, 1) << "Init's own Hide of every screen still raises its events";
}

TEST_F(UIManagerTest, ShowAsyncCompletesWhenItsTweensEnd) {
    auto* menu = AddScreen<MenuScreen>("Menu", true, 0.1f);
    auto* race = AddScreen<RaceScreen>("Race", false, 0.4f);
    menu->Init();
    race->Init();
    engine::Task<RaceScreen*> task = manager->ShowAsync<RaceScreen>(true, true, true);
    // At 0.2 s the menu's 0.1 s hide is over but the 0.4 s show is not. The next step reaches 0.5
    // s, past both, so the task must be complete before its result is read.
    StepSeconds(0.2f);
    EXPECT_FALSE(task.IsCompleted()) << "the menu's hide ended, the race screen's show has not";
    StepSeconds(0.3f);
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result(), race);
    EXPECT_TRUE(race->IsVisible());
    EXPECT_FALSE(menu->IsVisible());
}

TEST_F(UIManagerTest, ShowImmediatelyAppliesEndStatesAndEventsAtOnce) {
    auto* menu = AddScreen<MenuScreen>("Menu");
    auto* race = AddScreen<RaceScreen>("Race", false);
    menu->Init();
    race->Init();
    // No frame is stepped in this test, so visibility and the menu's alpha of 0 must be in place
    // when the call returns.
    EXPECT_EQ(manager->ShowImmediately<RaceScreen>(true, true, true), race);
    EXPECT_TRUE(race->IsVisible());
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_FLOAT_EQ(menu->CG->alpha, 0.f);
    EXPECT_EQ(manager->HideImmediately<RaceScreen>(true, true), race);
    EXPECT_FALSE(race->IsVisible());
}

TEST_F(UIManagerTest, AViewWithoutAnimatorsShowsAndHidesWithinTheFrame) {
    auto* go = Make("Plain");
    go->SetActive(false);
    auto* v = go->AddComponent<Journaled<View>>();
    v->journal = &journal;
    v->tag = "Plain";
    v->Init();
    v->Show(true, true);
    // One frame has to carry the whole show, since there is no tween to wait for: both the start
    // and the end event are in the journal after it.
    Step();
    EXPECT_TRUE(v->IsVisible());
    EXPECT_EQ(journal, (std::vector<std::string>{"Plain show-start", "Plain show-end"}));
    v->Hide(true, true);
    Step();
    EXPECT_FALSE(v->IsVisible());
    EXPECT_EQ(v->hideEnds, 1);
}

TEST_F(UIManagerTest, AttentionRepeatsItsCountOrUntilDisabled) {
    auto* go = Make("Button");
    auto* cg = go->AddComponent<engine::CanvasGroup>();
    auto* v = go->AddComponent<View>();
    v->CG = cg;
    auto* pulse = MakeAnimator(1, 0.1f);
    v->AttentionAnimator = pulse;
    v->Init();

    v->EnableAttention(3);
    // Three pulses of 0.1 s need about 0.3 s, so a count of exactly 3 after a full second also
    // shows that the repetition stopped.
    StepSeconds(1.f);
    EXPECT_EQ(pulse->animated, 3);

    v->EnableAttention(-1);
    StepSeconds(1.f);
    const int played = pulse->animated - 3;
    // At 0.1 s each, about ten pulses fit into the second; the bound of 8 allows for time lost
    // between repetitions.
    EXPECT_GE(played, 8);
    v->DisableAttention();
    StepSeconds(1.f);
    EXPECT_LE(pulse->animated - 3, played + 1) << "the repetition playing finishes, no further one starts";
}

TEST_F(UIManagerTest, AnimationsPlayWhileTheGameIsPaused) {
    auto* race = AddScreen<RaceScreen>("Race", false);
    race->Init();
    engine::Time::timeScale = 0;
    race->Show(true, true);
    StepSeconds(0.5f);
    // Put back before the checks, as the time scale is static and would otherwise carry the pause
    // beyond this test.
    engine::Time::timeScale = 1;
    EXPECT_TRUE(race->IsVisible());
    EXPECT_EQ(race->showEnds, 1);
}

}  // namespace
