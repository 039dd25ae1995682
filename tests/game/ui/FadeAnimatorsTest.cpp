/*
 * Runs fades on views and samples the canvas group's alpha at chosen moments. Animators are built
 * from JSON and put in a view's in, out or attention slot; Show, Hide or EnableAttention then
 * starts them, and the view's visibility and its start and end events follow the fade.
 * Time::timeScale is shared static state, so the pause test puts it back to 1. A view without a
 * canvas group must keep the same delays and lengths and log a single warning.
 */
#include <gtest/gtest.h>

#include "game/ui/FadeAnimators.h"
#include "game/ui/SequenceAnimator.h"
#include "tests/game/ui/AnimatorFixture.h"

using namespace engine;
using ui_test::AnimatorTest;
using ui_test::View;

TEST_F(AnimatorTest, AFadeFromZeroToOneAtSpeedFourTakesAQuarterSecondAfterItsDelay) {
    auto* fadeIn = Animator("FadeIn", R"({"type": "FadeAnimator", "fields": {"delay": 0.3, "speed": 4, "opacity": 1}})");
    View* view = MakeView();
    view->InAnimation = fadeIn;
    view->CG->alpha = 0;
    view->gameObject()->SetActive(false);
    // The handlers stamp their times from clock, which the wait below advances. -1 stands for an
    // event not raised yet, so endedAt >= 0 ends the wait.
    float shownAt = -1, endedAt = -1, clock = 0;
    view->OnShowStartEvent.Add([&] { shownAt = clock; });
    view->OnShowEndEvent.Add([&] { endedAt = clock; });
    view->Show(true, true);
    SecondsUntil([&] {
        clock += frameDelta;  // the time of the frame about to run
        return endedAt >= 0;
    });
    EXPECT_NEAR(shownAt, 0.3f, 0.021f) << "the show starts when the delay is over";
    // The delay is not part of this: alpha has 1 to go at 4 per second, so 1 / 4 = 0.25 s.
    EXPECT_NEAR(endedAt - shownAt, 0.25f, 0.021f);
    EXPECT_TRUE(view->IsVisible());
    EXPECT_EQ(view->CG->alpha, 1.f);
}

TEST_F(AnimatorTest, FadeBounceBlinksOutAndBackOnGameTime) {
    auto* blink = Animator("Blink", R"({"type": "FadeBounceAnimator", "fields": {
        "targetFade": 1, "initialFade": 0.2, "fadeDelay": 0.1, "waitTime": 0.2, "duration": 0.2, "ease": "Linear"}})");
    View* view = MakeView();
    view->AttentionAnimator = blink;
    view->CG->alpha = 0.2f;
    view->EnableAttention(1);
    // The blink's timeline: delay to 0.1 s, fade to 0.3, hold to 0.5, delay to 0.6, fade back to
    // 0.8. Here alpha is 0.2 + 0.8 * 0.5 = 0.6.
    StepSeconds(0.2f);  // 0.1 s into the first fade
    EXPECT_NEAR(view->CG->alpha, 0.6f, 1e-3f);
    StepSeconds(0.2f);  // holding
    EXPECT_NEAR(view->CG->alpha, 1.f, 1e-5f);
    StepSeconds(0.3f);  // 0.1 s into the fade back
    EXPECT_NEAR(view->CG->alpha, 0.6f, 1e-3f);
    StepSeconds(0.2f);
    EXPECT_NEAR(view->CG->alpha, 0.2f, 1e-5f);

    // The immediate form lands on initialFade, where a full blink ends, whatever alpha it finds.
    view->CG->alpha = 0.7f;
    blink->AnimateImmediately(view);
    EXPECT_EQ(view->CG->alpha, 0.2f);
}

TEST_F(AnimatorTest, FadesPlayWhileTheGameIsPausedButFadeBounceWaits) {
    struct Case {
        const char* json;
        bool plays;
    };
    const Case cases[] = {
        {R"({"type": "FadeAnimator", "fields": {"opacity": 0, "speed": 4}})", true},
        {R"({"type": "FadeBounceAnimator", "fields": {"targetFade": 0, "initialFade": 1, "duration": 0.2}})", false},
        // A sequence runs every row on real time, a FadeBounce row too.
        {R"({"type": "SequenceAnimator", "fields": {"animators": [
            {"Animator": {"asset": "ui/animators/Blink.json"}, "order": "Append"}]}})",
         true},
    };
    // The sequence case names this asset by its path, so it has to exist before the loop builds
    // that animator. Both its fades end at 0, which lets the alpha check below tell that the row
    // ran.
    AddFile("ui/animators/Blink.json",
            R"({"type": "FadeBounceAnimator", "fields": {"targetFade": 0, "initialFade": 0, "duration": 0.2}})");
    int n = 0;
    for (const Case& c : cases) {
        auto* animator = Animator("Paused" + std::to_string(n++), c.json);
        View* view = MakeView();
        view->OutAnimation = animator;
        Time::timeScale = 0;
        view->Hide(true, true);
        StepSeconds(1.f);
        Time::timeScale = 1;
        EXPECT_EQ(view->CG->alpha == 0.f, c.plays) << c.json;
        // Alpha alone does not settle the plain bounce, which would be back at initialFade 1 after
        // playing. A view that is still visible shows that its hide has not finished.
        EXPECT_EQ(!view->IsVisible(), c.plays) << c.json;
    }
}

TEST_F(AnimatorTest, AViewWithoutACanvasGroupShowsAndHidesWithoutFadingAndIsNamedOnce) {
    auto* fadeIn = Animator("FadeIn", R"({"type": "FadeAnimator", "fields": {"delay": 0.1, "opacity": 1}})");
    auto* fadeOut = Animator("FadeOut", R"({"type": "FadeAnimator", "fields": {"opacity": 0, "blocksRaycasts": false}})");
    auto* blink = Animator("Blink", R"({"type": "FadeBounceAnimator", "fields": {
        "targetFade": 1, "fadeDelay": 0.1, "waitTime": 0.2, "duration": 0.2}})");
    View* bare = MakeView("Bare", /*withGroup*/ false);
    bare->InAnimation = fadeIn;
    bare->OutAnimation = fadeOut;
    bare->AttentionAnimator = blink;
    // Two rounds, with both the animated and the immediate forms, give the warning several chances
    // to repeat. The round ends shown, so the next Hide starts from a visible view.
    for (int i = 0; i < 2; ++i) {
        bare->Hide(true, true);
        Step();
        EXPECT_FALSE(bare->IsVisible());
        bare->Show(true, true);
        Step(3);
        EXPECT_FALSE(bare->IsVisible()) << "the show waits for the fade's delay";
        Step(3);
        EXPECT_TRUE(bare->IsVisible());
        bare->HideImmediately(true, true);
        bare->ShowImmediately(true, true);
    }
    EXPECT_TRUE(bare->IsVisible());

    // The blink keeps its length (0.1 + 0.2, hold 0.2, 0.1 + 0.2), so an
    // attention loop keeps its beat instead of spinning.
    bare->EnableAttention(1);
    EXPECT_NEAR(bare->AttentionTween().Duration(), 0.8f, 1e-5f);
    blink->AnimateImmediately(bare);

    auto warnings = log.Lines(LogLevel::Warning);
    // Stops the test here on an empty list, because the next line reads warnings[0].
    ASSERT_EQ(warnings.size(), 1u) << "one warning for the view, however often it fades";
    EXPECT_NE(warnings[0].find("\"Bare\""), std::string::npos) << warnings[0];
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << Errors();
}
