/*
 * Plays the position, scale, bounce and fade animators on views and checks where they end, how
 * long they take and what they log. Each test builds an animator from JSON and hangs it on a view
 * as its in, out or attention animation. Show, Hide or EnableAttention then starts it, frames are
 * stepped, and the transform, canvas group, end events or log are read. The immediate forms are
 * held against the animated ones, as both have to leave a view in the same state.
 */
#include <gtest/gtest.h>

#include "game/ui/BounceAnimator.h"
#include "game/ui/TransformAnimators.h"
#include "tests/game/ui/AnimatorFixture.h"

using namespace engine;
using ui_test::AnimatorTest;
using ui_test::View;

namespace {

// Compares axis by axis with an absolute tolerance of 1e-4, enough for float error left by a
// tween. The checks are non-fatal, so one call can report several wrong axes, each labelled with
// the given text.
void ExpectNear(const Vector3& got, const Vector3& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

}  // namespace

TEST_F(AnimatorTest, ToInitPositionTakesTheDistanceOverItsSpeed) {
    auto* home = Animator("Home", R"({"type": "ToInitPosition", "fields": {"speed": 4}})");
    struct Case {
        Vector3 away;
        float seconds;
    };
    // At speed 4, 2 units take 2 / 4 = 0.5 s and 8 units take 8 / 4 = 2 s, so the duration follows
    // from the distance and is not fixed.
    for (const Case& c : {Case{{2, 0, 0}, 0.5f}, Case{{0, 8, 0}, 2.0f}}) {
        View* view = MakeView();
        view->InAnimation = home;
        view->transform()->SetLocalPosition(c.away);
        int ended = 0;
        view->OnShowEndEvent.Add([&] { ++ended; });
        view->Show(true, true);
        // The tolerance leaves room for the end being seen on a frame rather than at the exact
        // moment. Adding x and y gives the distance for the message because one of them is zero in
        // each case.
        EXPECT_NEAR(SecondsUntil([&] { return ended > 0; }), c.seconds, 0.021f) << "from " << c.away.x + c.away.y;
        ExpectNear(view->transform()->localPosition(), {0, 0, 0}, "back home");
    }
}

TEST_F(AnimatorTest, ImmediateFormsEndWhereTheirTweensEnd) {
    // Home is position (1, 1, 0), scale 2. Each animator runs once animated
    // and once immediately from the same state; both must leave the view alike.
    struct Case {
        const char* json;
        bool fromHomeScale;  // a blendable change only agrees when it starts from home
    };
    const Case cases[] = {
        {R"({"type": "ToInitPosition", "fields": {"speed": 8}})", false},
        {R"({"type": "ToInitScale", "fields": {"speed": 8}})", false},
        {R"({"type": "ScaleAnimator", "fields": {"speed": 8, "scale": [0.5, 0.5, 1]}})", false},
        {R"({"type": "BlendableScaleAnimator", "fields": {"speed": 8, "scale": [0.5, -0.5, 0]}})", true},
        {R"({"type": "BlendableTranslateAnimator", "fields": {"speed": 8, "offset": [3, -2, 0]}})", false},
        {R"({"type": "BounceAnimator", "fields": {"punch": [0.3, 0.3, 0], "duration": 0.3}})", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        auto* animator = Animator("Case" + std::to_string(n++), c.json);
        auto place = [&](View* v) {
            v->transform()->SetLocalPosition({4, 0, 0});
            // Off-home starts give the animators something to undo, but the bounce has to start at
            // home: animated, it settles on the scale it began with, while its immediate form
            // resets to home. From 3 the two would end at 3 and 2.
            v->transform()->SetLocalScale(c.fromHomeScale ? Vector3(2) : Vector3(3));
        };
        View* animated = MakeView("Animated");
        View* immediate = MakeView("Immediate");
        for (View* v : {animated, immediate}) {
            v->transform()->SetLocalPosition({1, 1, 0});
            v->transform()->SetLocalScale(Vector3(2));
            // Home is written by hand along with the transform, so it is known to be (1, 1, 0) and
            // scale 2 before place moves the view away from it.
            v->InitLocalPosition = {1, 1, 0};
            v->InitLocalScale = Vector3(2);
            v->InAnimation = animator;
            place(v);
        }
        animated->Show(true, true);
        immediate->ShowImmediately(true, true);
        // Two seconds outlast these tweens. ToInitPosition, for one, goes from (4, 0, 0) to (1, 1,
        // 0), about 3.16 units, which at speed 8 takes about 0.4 s.
        StepSeconds(2.f);
        ExpectNear(immediate->transform()->localPosition(), animated->transform()->localPosition(), c.json);
        ExpectNear(immediate->transform()->localScale(), animated->transform()->localScale(), c.json);
    }
}

TEST_F(AnimatorTest, BounceImmediatelyResetsToTheHomeScaleNotThePunch) {
    auto* bounce = Animator<QuorviLab::UIBuilder::Core::Animator::BounceAnimator>(
        "Bounce", R"({"type": "BounceAnimator", "fields": {"punch": [0.5, 0.5, 0], "duration": 0.4, "vibrato": 4, "ease": "Linear"}})");
    View* view = MakeView();
    view->AttentionAnimator = bounce;
    // Starting from 3 tells the outcomes apart: an untouched scale would read 3 and an added punch
    // 3.5 in x and y, so 1 can only be the reset to home.
    view->transform()->SetLocalScale(Vector3(3));
    bounce->AnimateImmediately(view);
    ExpectNear(view->transform()->localScale(), Vector3(1), "home scale");

    // Animated, the punch swings about the scale it started from and settles there.
    view->EnableAttention(1);
    // At 0.06 s the bounce is still in its first part, with x pushed out past 1.05. The next step
    // brings the total to 0.46 s, beyond the 0.4 s duration, so the scale has settled.
    StepSeconds(0.06f);
    EXPECT_GT(view->transform()->localScale().x, 1.05f);
    StepSeconds(0.4f);
    ExpectNear(view->transform()->localScale(), Vector3(1), "after the bounce");
}

TEST_F(AnimatorTest, TheRaycastFlagIsWrittenAtOnceAndSkippedWithoutACanvasGroup) {
    const char* outs[] = {
        R"({"type": "ScaleAnimator", "fields": {"blocksRaycasts": false, "delay": 0.5}})",
        R"({"type": "BlendableScaleAnimator", "fields": {"blocksRaycasts": false, "scale": [-1, -1, 0]}})",
        R"({"type": "BlendableTranslateAnimator", "fields": {"blocksRaycasts": false, "offset": [0, -5, 0]}})",
        R"({"type": "FadeAnimator", "fields": {"blocksRaycasts": false, "opacity": 0, "delay": 0.5}})",
    };
    int n = 0;
    for (const char* json : outs) {
        auto* out = Animator("Out" + std::to_string(n++), json);
        View* view = MakeView();
        view->OutAnimation = out;
        view->Hide(true, true);
        // No frame has been stepped yet, so Hide itself must write the flag, even for the
        // animators whose delay holds the tween back by 0.5 s.
        EXPECT_FALSE(view->CG->blocksRaycasts) << "before any frame: " << json;
        // Raised again so that the next check proves HideImmediately writes the flag on its own
        // and does not pass on what Hide left.
        view->CG->blocksRaycasts = true;
        view->HideImmediately(true, true);
        EXPECT_FALSE(view->CG->blocksRaycasts) << "immediately: " << json;
        EXPECT_FALSE(view->IsVisible());

        View* bare = MakeView("Bare", /*withGroup*/ false);
        bare->OutAnimation = out;
        bare->Hide(true, true);
        StepSeconds(3.f);
        EXPECT_FALSE(bare->IsVisible()) << "a view without a canvas group still hides: " << json;
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << Errors();
}

TEST_F(AnimatorTest, ASpeedOfZeroOrLessJumpsToTheEndWithAWarningNamingTheAsset) {
    struct Case {
        const char* name;
        const char* json;
        std::function<bool(View*)> atEnd;
    };
    // The two blendable cases count from different places. GrowNow adds to the current scale, 2.5
    // + 1 = 3.5, while SlideNow adds its offset to the home position and ends at (0, 9, 0),
    // dropping the 3 in x the view started with.
    const Case cases[] = {
        {"HomeNow", R"({"type": "ToInitPosition", "fields": {"speed": 0}})",
         [](View* v) { return v->transform()->localPosition() == Vector3(0); }},
        {"HomeScaleNow", R"({"type": "ToInitScale", "fields": {"speed": -1}})",
         [](View* v) { return v->transform()->localScale() == Vector3(1); }},
        {"ScaleNow", R"({"type": "ScaleAnimator", "fields": {"speed": 0, "scale": [2, 2, 2]}})",
         [](View* v) { return v->transform()->localScale() == Vector3(2); }},
        {"GrowNow", R"({"type": "BlendableScaleAnimator", "fields": {"speed": 0, "scale": [1, 1, 1]}})",
         [](View* v) { return v->transform()->localScale() == Vector3(3.5f); }},
        {"SlideNow", R"({"type": "BlendableTranslateAnimator", "fields": {"speed": 0, "offset": [0, 9, 0]}})",
         [](View* v) { return v->transform()->localPosition() == Vector3(0, 9, 0); }},
        {"FadeNow", R"({"type": "FadeAnimator", "fields": {"speed": 0, "opacity": 0.25}})",
         [](View* v) { return v->CG->alpha == 0.25f; }},
    };
    for (const Case& c : cases) {
        // Cleared for each asset, so the counts below cover this animator alone.
        log.Clear();
        auto* animator = Animator(c.name, c.json);
        View* view = MakeView();
        view->transform()->SetLocalPosition({3, 0, 0});
        view->transform()->SetLocalScale(Vector3(2.5f));
        view->InAnimation = animator;
        int ended = 0;
        view->OnShowEndEvent.Add([&] { ++ended; });
        view->Show(true, true);
        // A single frame has to be enough: with no usable speed there is no duration to wait for.
        Step();
        EXPECT_EQ(ended, 1) << c.name;
        EXPECT_TRUE(c.atEnd(view)) << c.name;
        auto warnings = log.Lines(LogLevel::Warning);
        // Fatal on a wrong count, because the next line reads the first warning.
        ASSERT_EQ(warnings.size(), 1u) << c.name;
        EXPECT_NE(warnings[0].find(std::string("ui/animators/") + c.name + ".json"), std::string::npos) << warnings[0];

        view->Show(true, true);  // once per asset is enough
        Step();
        EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u) << c.name;
    }
}

TEST_F(AnimatorTest, ViewAnimatorsPlayOnRealTime) {
    auto* home = Animator("Home", R"({"type": "ToInitPosition", "fields": {"speed": 4}})");
    View* view = MakeView();
    view->InAnimation = home;
    view->transform()->SetLocalPosition({1, 0, 0});
    Time::timeScale = 0;
    // One unit at speed 4 takes 0.25 s, so the 0.3 s step below is enough if the tween ignores the
    // zero time scale. The scale is static and is set back to 1 at the end so the pause does not
    // outlast the test.
    view->Show(true, true);
    StepSeconds(0.3f);
    EXPECT_EQ(view->transform()->localPosition(), Vector3(0)) << "plays while the game is paused";
    Time::timeScale = 1;
}
