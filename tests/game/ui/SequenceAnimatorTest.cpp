/*
 * Builds sequences out of rows and checks when the rows start, how long the whole takes and where
 * the view ends up. Some rows are markers that log their start, others are animators made from
 * JSON and found by asset path. A sequence sits in a view's in or out slot: Show and Hide play it
 * over time, while the immediate forms apply its end state at once. Rows that give no tween, or
 * that lead back into a running sequence, have to drop out without holding up the rest.
 */
#include <gtest/gtest.h>

#include "game/ui/EmptyAnimators.h"
#include "game/ui/SequenceAnimator.h"
#include "game/ui/TransformAnimators.h"
#include "tests/game/ui/AnimatorFixture.h"

using namespace engine;
using QuorviLab::UIBuilder::Core::Animator::SwoopAnimator;
using QuorviLab::UIBuilder::Core::Animator::Custom::AnimationOrderType;
using QuorviLab::UIBuilder::Core::Animator::Custom::SequenceAnimator;
using ui_test::AnimatorTest;
using ui_test::Marker;
using ui_test::View;

namespace {

class SequenceAnimatorTest : public AnimatorTest {
protected:
    using BaseAnimatorRef = Ref<ui_test::BaseAnimator>;
    // The marker writes to the fixture's starts list through a pointer, and Keep takes ownership,
    // so the returned raw pointer is for use in rows and is not to be deleted.
    Marker* Mark(const std::string& tag, float seconds) {
        auto m = std::make_unique<Marker>();
        m->tag = tag;
        m->seconds = seconds;
        m->starts = &starts;
        return Keep(std::move(m));
    }
    SequenceAnimator* MakeSequence(std::vector<std::pair<BaseAnimatorRef, AnimationOrderType>> rows) {
        auto s = std::make_unique<SequenceAnimator>();
        for (auto& [a, order] : rows) s->animators.push_back({a, order});
        return Keep(std::move(s));
    }
    // When each row started, in seconds after `t0`.
    float StartOf(const std::string& tag) const {
        // Gives the first start logged under the tag, or -1 for a row that never started. A test
        // has to set t0 from Time::unscaledTime just before Show, or the result is not relative to
        // the show.
        for (auto& [t, at] : starts)
            if (t == tag) return at - t0;
        return -1;
    }
    std::vector<std::pair<std::string, float>> starts;
    float t0 = 0;
};

}  // namespace

// A and B are appended at 0 and 0.2 s, then C goes in front and pushes both back by its 0.3 s.
// That gives C 0 to 0.3, A 0.3 to 0.5 and B 0.5 to 0.7. D runs from 0 to 0.1 beside C and adds
// nothing to the length.
TEST_F(SequenceAnimatorTest, PrependedRowsPlayFirstAndInsertedOnesBesideThem) {
    SequenceAnimator* seq = MakeSequence({{Mark("A", 0.2f), AnimationOrderType::Append},
                                      {Mark("B", 0.2f), AnimationOrderType::Append},
                                      {Mark("C", 0.3f), AnimationOrderType::Prepend},
                                      {Mark("D", 0.1f), AnimationOrderType::Insert}});
    View* view = MakeView();
    view->InAnimation = seq;
    int ended = 0;
    view->OnShowEndEvent.Add([&] { ++ended; });
    t0 = Time::unscaledTime;
    view->Show(true, true);
    float took = SecondsUntil([&] { return ended > 0; });
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_EQ(starts[0].first, "C");
    EXPECT_EQ(starts[1].first, "D");
    EXPECT_NEAR(StartOf("C"), StartOf("D"), 1e-6f) << "D starts together with C";
    EXPECT_NEAR(StartOf("A"), 0.3f, 0.021f);
    EXPECT_NEAR(StartOf("B"), 0.5f, 0.021f);
    EXPECT_NEAR(took, 0.7f, 0.021f);
}

TEST_F(SequenceAnimatorTest, ADelayRowHoldsLaterRowsAndSpeedBasedRowsKeepTheirRate) {
    // Fade in (0 -> 1 at 4 per second: 0.25 s, prepended), wait 0.5 s, then
    // home from 2 units away at 4 per second: 0.5 s. 1.25 s in all.
    Animator("FadeIn", R"({"type": "FadeAnimator", "fields": {"speed": 4, "opacity": 1}})");
    Animator("Wait", R"({"type": "SequenceAnimatorDelay", "fields": {"delay": 0.5}})");
    Animator("Home", R"({"type": "ToInitPosition", "fields": {"speed": 4, "ease": "Linear"}})");
    // The rows refer to the three animators above by asset path, so those have to be registered
    // first. FadeIn is last in the list but plays first, because it is prepended.
    auto* seq = Animator("Enter", R"({"type": "SequenceAnimator", "fields": {"animators": [
        {"Animator": {"asset": "ui/animators/Wait.json"}, "order": "Append"},
        {"Animator": {"asset": "ui/animators/Home.json"}, "order": "Append"},
        {"Animator": {"asset": "ui/animators/FadeIn.json"}, "order": "Prepend"}]}})");
    View* view = MakeView();
    view->InAnimation = seq;
    view->CG->alpha = 0;
    view->transform()->SetLocalPosition({2, 0, 0});
    int ended = 0;
    view->OnShowEndEvent.Add([&] { ++ended; });
    view->Show(true, true);
    // 0.7 s lies between the end of the fade at 0.25 s and the end of the wait at 0.75 s, so alpha
    // is done and the position untouched.
    StepSeconds(0.7f);
    EXPECT_EQ(view->CG->alpha, 1.f);
    EXPECT_EQ(view->transform()->localPosition().x, 2.f) << "held back by the delay row";
    StepSeconds(0.3f);  // 1.0 s: half way home
    // The move has run for 1.0 - 0.75 = 0.25 s at 4 units per second: 2 - 1 = 1.
    EXPECT_NEAR(view->transform()->localPosition().x, 1.f, 1e-3f);
    EXPECT_EQ(ended, 0);
    // Brings the time to 1.26 s, just past the full 1.25 s.
    StepSeconds(0.26f);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(view->transform()->localPosition().x, 0.f);
}

TEST_F(SequenceAnimatorTest, RowsWithoutATweenAreSkipped) {
    // A swoop animator with nothing set yields no tween. With the null row after it, that covers
    // both ways a row can be empty.
    auto* swoop = Keep(std::make_unique<SwoopAnimator>());
    SequenceAnimator* seq = MakeSequence({{swoop, AnimationOrderType::Prepend},
                                      {nullptr, AnimationOrderType::Append},
                                      {Mark("A", 0.2f), AnimationOrderType::Append}});
    seq->useStartPosition = true;
    seq->startPosition = {0, -3, 0};
    View* view = MakeView();
    view->InAnimation = seq;
    int ended = 0;
    view->OnShowEndEvent.Add([&] { ++ended; });
    t0 = Time::unscaledTime;
    view->Show(true, true);
    EXPECT_EQ(view->transform()->localPosition(), Vector3(0, -3, 0)) << "the start position is set at once";
    // Just the marker's 0.2 s remain, so neither of the empty rows added time.
    EXPECT_NEAR(SecondsUntil([&] { return ended > 0; }), 0.2f, 0.021f);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NEAR(StartOf("A"), 0.02f, 0.021f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << Errors();
}

// The immediate form ignores the order types. Played over time, the prepended Small would come
// first and Big would leave the scale at 3; applied in list order, Small comes after Big and
// leaves 0.5. The null row between them is passed over.
TEST_F(SequenceAnimatorTest, ImmediatelyAppliesEveryRowInListOrder) {
    Animator("Big", R"({"type": "ScaleAnimator", "fields": {"scale": [3, 3, 3]}})");
    Animator("Small", R"({"type": "ScaleAnimator", "fields": {"scale": [0.5, 0.5, 0.5], "blocksRaycasts": false}})");
    Animator("Slide", R"({"type": "BlendableTranslateAnimator", "fields": {"offset": [0, 4, 0]}})");
    auto* seq = Animator("Out", R"({"type": "SequenceAnimator", "fields": {"animators": [
        {"Animator": {"asset": "ui/animators/Big.json"}, "order": "Append"},
        {"Animator": null, "order": "Insert"},
        {"Animator": {"asset": "ui/animators/Small.json"}, "order": "Prepend"},
        {"Animator": {"asset": "ui/animators/Slide.json"}, "order": "Insert"}]}})");
    View* view = MakeView();
    view->OutAnimation = seq;
    view->HideImmediately(true, true);
    EXPECT_EQ(view->transform()->localScale(), Vector3(0.5f)) << "the last row in the list decides";
    // The slide adds its offset to the position the view has, here 0 + 4.
    EXPECT_EQ(view->transform()->localPosition(), Vector3(0, 4, 0));
    EXPECT_FALSE(view->IsVisible());
}

TEST_F(SequenceAnimatorTest, ASequenceInsideItselfIsSkippedWithAnError) {
    SequenceAnimator* outer = MakeSequence({{Mark("A", 0.1f), AnimationOrderType::Append}});
    SequenceAnimator* inner = MakeSequence({{outer, AnimationOrderType::Append}, {Mark("B", 0.1f), AnimationOrderType::Append}});
    // The loop can be closed only now, since inner needed outer to exist: outer leads to inner,
    // and inner back to outer.
    outer->animators.push_back({inner, AnimationOrderType::Append});
    View* view = MakeView();
    view->InAnimation = outer;
    int ended = 0;
    view->OnShowEndEvent.Add([&] { ++ended; });
    view->Show(true, true);
    // The immediate form walks the rows separately from the animated one, so it needs its own
    // guard against endless recursion. With a Show on either side of it, one error per call makes
    // the three expected below.
    view->ShowImmediately(false, false);
    view->Show(true, true);
    // A time above 0 means the end event had not been raised when the wait began: the rows outside
    // the loop still play and take time.
    EXPECT_GT(SecondsUntil([&] { return ended > 0; }), 0.f);
    EXPECT_EQ(log.Count(LogLevel::Error), 3) << Errors();
    EXPECT_TRUE(log.ContainsSubstring("leads back into a sequence")) << Errors();
}

TEST_F(SequenceAnimatorTest, TheShippedPopInBringsBackAViewHiddenByScaleOutAndFadeOut) {
    auto load = [](const char* path) { return Assets::Load<ui_test::BaseAnimator>(path); };
    View* view = MakeView();
    view->OutAnimation = load("ui/animators/ScaleOut.json");
    view->InAnimation = load("ui/animators/PopIn.json");
    auto* fadeOut = load("ui/animators/FadeOut.json");
    // The pointers are dereferenced from here on, so an asset that fails to load has to end the
    // test, with the logged errors as the message.
    ASSERT_TRUE(view->OutAnimation && view->InAnimation && fadeOut) << Errors();
    view->Hide(true, true);
    // Touches go off with the call itself, before a frame has run, so a view on its way out cannot
    // be tapped.
    EXPECT_FALSE(view->CG->blocksRaycasts);
    StepSeconds(1.f);
    EXPECT_FALSE(view->IsVisible());
    EXPECT_EQ(view->transform()->localScale(), Vector3(0));
    // ScaleOut leaves the scale at 0; this puts alpha at 0 as well. PopIn then has to bring back
    // scale, alpha and the raycast flag, whichever out animation changed them.
    fadeOut->AnimateImmediately(view);
    EXPECT_EQ(view->CG->alpha, 0.f);

    view->Show(true, true);
    StepSeconds(1.f);
    EXPECT_TRUE(view->IsVisible());
    EXPECT_EQ(view->transform()->localScale(), Vector3(1));
    EXPECT_EQ(view->CG->alpha, 1.f);
    EXPECT_TRUE(view->CG->blocksRaycasts);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}
