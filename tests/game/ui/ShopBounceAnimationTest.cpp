/*
 * Plays the shop bounce on a view and watches its scale together with the canvas group's
 * blocksRaycasts flag. The bounce switches touches off when it starts and has to switch them on
 * again however it ends: played out, cut off by a hide or applied immediately. An out animation
 * that sets the flag itself comes after that and wins.
 */
#include <gtest/gtest.h>

#include "game/ui/ShopBounceAnimation.h"
#include "tests/game/ui/AnimatorFixture.h"

using namespace engine;
using ui_test::AnimatorTest;
using ui_test::View;

namespace {
// Up to 1.2 in 0.1 s and back to 1 in 0.2 s, so a bounce lasts 0.3 s.
const char* kBounce = R"({"type": "ShopBounceAnimation", "fields": {
    "scaleTarget": [1.2, 1.2, 1], "firstScaleTime": 0.1, "secondScaleTime": 0.2}})";
}

TEST_F(AnimatorTest, ShopBounceTakesTouchesAwayUntilItIsBackAtScaleOne) {
    auto* bounce = Animator("ShopBounce", kBounce);
    View* button = MakeView("Button");
    button->AttentionAnimator = bounce;
    button->EnableAttention(1);
    EXPECT_FALSE(button->CG->blocksRaycasts) << "at once";
    StepSeconds(0.1f);
    EXPECT_NEAR(button->transform()->localScale().x, 1.2f, 1e-4f);
    EXPECT_FALSE(button->CG->blocksRaycasts);
    // 0.32 s in all, just past the end of the bounce.
    StepSeconds(0.22f);
    EXPECT_EQ(button->transform()->localScale(), Vector3(1));
    EXPECT_TRUE(button->CG->blocksRaycasts);

    // On game time: it waits while the game is paused.
    button->EnableAttention(1);
    Time::timeScale = 0;
    StepSeconds(0.5f);
    Time::timeScale = 1;
    // Touches go off at the start even under pause, while the scale has not moved yet.
    EXPECT_FALSE(button->CG->blocksRaycasts);
    EXPECT_EQ(button->transform()->localScale(), Vector3(1));
}

TEST_F(AnimatorTest, ACutOffShopBounceGivesTouchesBack) {
    auto* bounce = Animator("ShopBounce", kBounce);
    auto* shrink = Animator("Shrink", R"({"type": "ToInitScale", "fields": {}})");
    auto* fadeOut = Animator("FadeOut", R"({"type": "FadeAnimator", "fields": {"opacity": 0, "blocksRaycasts": false}})");
    View* button = MakeView("Button");
    button->InAnimation = bounce;
    button->OutAnimation = shrink;  // leaves the raycast flag alone
    button->Show(true, true);
    Step(2);
    EXPECT_FALSE(button->CG->blocksRaycasts);
    button->Hide(true, true);  // cuts the bounce off half way
    EXPECT_TRUE(button->CG->blocksRaycasts) << "a stopped bounce must not leave the button dead";

    // An out animation that switches touches off still has the last word.
    button->OutAnimation = fadeOut;
    button->Show(true, true);
    Step(2);
    // The cut-off bounce turns touches on before the fade turns them off. In the opposite order
    // the leaving view would still take taps.
    button->Hide(true, true);
    EXPECT_FALSE(button->CG->blocksRaycasts);

    // The immediate form: touches on and scale one.
    button->transform()->SetLocalScale(Vector3(2));
    bounce->AnimateImmediately(button);
    EXPECT_TRUE(button->CG->blocksRaycasts);
    EXPECT_EQ(button->transform()->localScale(), Vector3(1));

    // Without a canvas group there is no flag to switch, but the scaling still has to run to its
    // end without an error.
    View* bare = MakeView("Bare", /*withGroup*/ false);
    bare->InAnimation = bounce;
    bare->Show(true, true);
    StepSeconds(0.4f);
    EXPECT_EQ(bare->transform()->localScale(), Vector3(1));
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << Errors();
}
