/*
 * Plays a fade and a scale tween side by side and samples them after 0.2 s, when the fade is over
 * and the scale half way, then expects no tween from animations that were given no target.
 */
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "game/ui/ElementAnimations.h"
#include "tests/support/Harness.h"

using namespace engine;
using Quorvi::Bannerfall::UI::ElementAnimations::ImageFadeAnimation;
using Quorvi::Bannerfall::UI::ElementAnimations::TransformScaleAnimation;
using testing_support::EngineTest;

TEST_F(EngineTest, ElementAnimationsTweenTheirImageOrObjectAndNothingWhenItIsAbsent) {
    auto* image = MakeWith<Image>("Icon");
    ImageFadeAnimation fade{image, 0.25f, 0.2f};
    TransformScaleAnimation grow{Make("Badge")->transform(), Ease::Linear, {2, 2, 1}, 0.4f};
    Tween f = fade.Animation();
    Tween g = grow.Animation();
    ASSERT_TRUE(f);
    ASSERT_TRUE(g);
    StepSeconds(0.2f);
    EXPECT_NEAR(image->color.a, 0.25f, 1e-5f);
    EXPECT_EQ(image->color.r, 1.f) << "only the opacity changes";
    // From scale 1 towards 2 in 0.4 s: 0.2 s in, that is 1 + 1 * 0.5 = 1.5.
    EXPECT_NEAR(grow.transform->localScale().x, 1.5f, 1e-3f) << "linear, half way";
    StepSeconds(0.2f);
    EXPECT_EQ(grow.transform->localScale(), Vector3(2, 2, 1));

    EXPECT_FALSE(ImageFadeAnimation{}.Animation());
    EXPECT_FALSE(TransformScaleAnimation{}.Animation());
}
