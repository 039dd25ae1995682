/*
 * Checks the easing functions against a table of values worked out from their formulas, then the
 * effect of the two optional parameters, then the names. The table test walks every row at five
 * fixed times and passes explicit parameters only for the elastic eases.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

using namespace engine;

namespace {
// To work out a new row from its In form: Out is 1 - In(1 - t), so OutQuad at 0.25 is 1 - 0.5625 =
// 0.4375. InOut is usually half of In(2t) in the first half, so InOutQuad at 0.25 is 0.25 / 2 =
// 0.125. InOutBack differs: its overshoot is first multiplied by 1.525, which gives -0.0997 at
// 0.25 instead of -0.0438.
struct Row {
    Ease ease;
    float at[5];  // values at t = 0, 0.25, 0.5, 0.75, 1 from the closed forms
};
// Closed forms as usually published (Back overshoot 1.70158, Elastic amplitude 1
// with period 0.3, or 0.45 for InOut).
const Row kRows[] = {
        {Ease::Linear, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        {Ease::InSine, {0.0f, 0.07612047f, 0.2928932f, 0.6173166f, 1.0f}},
        {Ease::OutSine, {0.0f, 0.3826834f, 0.7071068f, 0.9238795f, 1.0f}},
        {Ease::InOutSine, {0.0f, 0.1464466f, 0.5f, 0.8535534f, 1.0f}},
        {Ease::InQuad, {0.0f, 0.0625f, 0.25f, 0.5625f, 1.0f}},
        {Ease::OutQuad, {0.0f, 0.4375f, 0.75f, 0.9375f, 1.0f}},
        {Ease::InOutQuad, {0.0f, 0.125f, 0.5f, 0.875f, 1.0f}},
        {Ease::InCubic, {0.0f, 0.015625f, 0.125f, 0.421875f, 1.0f}},
        {Ease::OutCubic, {0.0f, 0.578125f, 0.875f, 0.984375f, 1.0f}},
        {Ease::InOutCubic, {0.0f, 0.0625f, 0.5f, 0.9375f, 1.0f}},
        {Ease::InQuart, {0.0f, 0.00390625f, 0.0625f, 0.3164062f, 1.0f}},
        {Ease::OutQuart, {0.0f, 0.6835938f, 0.9375f, 0.9960938f, 1.0f}},
        {Ease::InOutQuart, {0.0f, 0.03125f, 0.5f, 0.96875f, 1.0f}},
        {Ease::InQuint, {0.0f, 0.0009765625f, 0.03125f, 0.2373047f, 1.0f}},
        {Ease::OutQuint, {0.0f, 0.7626953f, 0.96875f, 0.9990234f, 1.0f}},
        {Ease::InOutQuint, {0.0f, 0.015625f, 0.5f, 0.984375f, 1.0f}},
        {Ease::InExpo, {0.0f, 0.005524272f, 0.03125f, 0.1767767f, 1.0f}},
        {Ease::OutExpo, {0.0f, 0.8232233f, 0.96875f, 0.9944757f, 1.0f}},
        {Ease::InOutExpo, {0.0f, 0.015625f, 0.5f, 0.984375f, 1.0f}},
        {Ease::InCirc, {0.0f, 0.03175416f, 0.1339746f, 0.3385622f, 1.0f}},
        {Ease::OutCirc, {0.0f, 0.6614378f, 0.8660254f, 0.9682458f, 1.0f}},
        {Ease::InOutCirc, {0.0f, 0.0669873f, 0.5f, 0.9330127f, 1.0f}},
        {Ease::InElastic, {0.0f, -0.005524272f, -0.015625f, 0.08838835f, 1.0f}},
        {Ease::OutElastic, {0.0f, 0.9116117f, 1.015625f, 1.005524f, 1.0f}},
        {Ease::InOutElastic, {0.0f, 0.01196944f, 0.5f, 0.9880306f, 1.0f}},
        {Ease::InBack, {0.0f, -0.06413656f, -0.0876975f, 0.1825903f, 1.0f}},
        {Ease::OutBack, {0.0f, 0.8174097f, 1.087697f, 1.064137f, 1.0f}},
        {Ease::InOutBack, {0.0f, -0.09968184f, 0.5f, 1.099682f, 1.0f}},
        {Ease::InBounce, {0.0f, 0.02734375f, 0.234375f, 0.5273438f, 1.0f}},
        {Ease::OutBounce, {0.0f, 0.4726562f, 0.765625f, 0.9726562f, 1.0f}},
        {Ease::InOutBounce, {0.0f, 0.1171875f, 0.5f, 0.8828125f, 1.0f}},
};
}  // namespace

TEST(Eases, EveryEaseMatchesItsClosedFormAtFixedPoints) {
    const float ts[5] = {0, 0.25f, 0.5f, 0.75f, 1};
    for (const Row& r : kRows) {
        bool elastic = r.ease == Ease::InElastic || r.ease == Ease::OutElastic || r.ease == Ease::InOutElastic;
        for (int i = 0; i < 5; ++i) {
            // Elastic gets amplitude 1 and period 0. The zero has to select the usual period,
            // since the table values need 0.3, or 0.45 for InOut. The other eases run on their
            // default parameters.
            float v = elastic ? Evaluate(r.ease, ts[i], 1.f, 0.f) : Evaluate(r.ease, ts[i]);
            // The tolerance is tight enough to catch ends that are not pinned: the bare InExpo
            // formula gives 2^-10, about 0.00098, at t = 0, where the table wants 0.
            EXPECT_NEAR(v, r.at[i], 2e-5f) << EaseName(r.ease) << " at " << ts[i];
        }
    }
}

// The third argument is the overshoot for Back, the amplitude for Elastic and the number of
// strokes for Flash. With overshoot 3, InBack at 0.5 is 0.25 * (2 - 3) = -0.25, well below the
// start.
TEST(Eases, ParametersShapeBackElasticAndFlash) {
    // Back with overshoot s: t^2((s+1)t - s).
    EXPECT_NEAR(Evaluate(Ease::InBack, 0.5f, 3.f), 0.25f * (4 * 0.5f - 3), 1e-6f);
    // With s = 0 the formula shrinks to t^3, so both sides are 0.875 here.
    EXPECT_NEAR(Evaluate(Ease::OutBack, 0.5f, 0.f), Evaluate(Ease::OutCubic, 0.5f), 1e-6f) << "no overshoot is a cubic";
    // A larger elastic amplitude swings further past the end.
    EXPECT_GT(Evaluate(Ease::OutElastic, 0.08f, 3.f, 0.3f), Evaluate(Ease::OutElastic, 0.08f, 1.f, 0.3f));
    // Flash: three strokes up, down, up.
    EXPECT_NEAR(Evaluate(Ease::Flash, 1.f / 3, 3.f, 0.f), 1.f, 1e-5f);
    // Each of three strokes takes a third of the time, so the second one is back at 0 here.
    EXPECT_NEAR(Evaluate(Ease::Flash, 2.f / 3, 3.f, 0.f), 0.f, 1e-5f);
    EXPECT_NEAR(Evaluate(Ease::Flash, 1.f, 3.f, 0.f), 1.f, 1e-5f);
    // Two strokes peak at 0.5 and return, so Evaluate must not force the result to 1 at t = 1 for
    // every ease.
    EXPECT_NEAR(Evaluate(Ease::Flash, 1.f, 2.f, 0.f), 0.f, 1e-5f) << "an even count ends where it began";
}

TEST(Eases, NamesRoundTripForDesignerData) {
    // EaseName gives a C string, so the text is compared; a plain equality check would compare
    // pointers.
    EXPECT_STREQ(EaseName(Ease::InOutBounce), "InOutBounce");
    EXPECT_STREQ(EaseName(Ease::OutQuad), "OutQuad");
}
