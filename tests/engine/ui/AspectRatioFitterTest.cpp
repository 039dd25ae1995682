#include "UiFixture.h"
#include "engine/ui/Layout.h"

namespace ui_test {
namespace {

using Mode = AspectRatioFitter::AspectMode;

struct AspectCase {
    const char* name;
    Vector2 screen;
    Mode mode;
    float ratio;
    // The element before fitting: anchors and size (pivot centred, no offset).
    Vector2 anchorMin, anchorMax, size;
    UiRect expected;  // screen pixels, top-left origin
};

class AspectFit : public UiTest, public ::testing::WithParamInterface<AspectCase> {};

// The screenRect of the state dump shows where the element landed.
TEST_P(AspectFit, SizesTheRectangleInTheLayoutPass) {
    const AspectCase& c = GetParam();
    SetScreen(c.screen);
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", canvas->gameObject(), c.anchorMin, c.anchorMax, {.5f, .5f}, {0, 0}, c.size);
    auto* fitter = panel->gameObject()->AddComponent<AspectRatioFitter>();
    fitter->aspectMode = c.mode;
    fitter->aspectRatio = c.ratio;
    RectTransform* child = MakeRect("Child", panel->gameObject(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    Step();
    Json state;
    panel->ExposeState(state);
    ASSERT_TRUE(state["screenRect"].is_array()) << c.name;
    auto r = state["screenRect"].get<std::vector<float>>();
    ExpectRect({r[0], r[1], r[2], r[3]}, c.expected, c.name, 0.05f);
    // Children are laid out in the fitted rectangle in the same pass.
    UiRect inner;
    ASSERT_TRUE(child->GetScreenRect(inner));
    ExpectRect(inner, c.expected, std::string(c.name) + ": child", 0.05f);
}

const Vector2 kLandscape{1280, 720}, kPortrait{1080, 1920};
const Vector2 kFull0{0, 0}, kFull1{1, 1}, kMid{.5f, .5f};
const AspectCase kAspectCases[] = {
    {"fit 9:16 on landscape: a centred column", kLandscape, Mode::FitInParent, 9.f / 16, kFull0, kFull1, {0, 0},
     {437.5f, 0, 405, 720}},
    {"fit 9:16 on a 9:16 phone: the whole screen", kPortrait, Mode::FitInParent, 9.f / 16, kFull0, kFull1, {0, 0},
     {0, 0, 1080, 1920}},
    {"fit 1:1 on portrait: a centred square", kPortrait, Mode::FitInParent, 1, kMid, kMid, {10, 10},
     {0, 420, 1080, 1080}},
    {"envelope 9:16 on landscape: overflows top and bottom", kLandscape, Mode::EnvelopeParent, 9.f / 16, kFull0,
     kFull1, {0, 0}, {0, -777.78f, 1280, 2275.56f}},
    {"width controls height", kPortrait, Mode::WidthControlsHeight, 2, kMid, kMid, {400, 50},
     {340, 860, 400, 200}},
    {"height controls width, stretched across", kPortrait, Mode::HeightControlsWidth, 0.5f, {0, .5f}, {1, .5f},
     {0, 300}, {465, 810, 150, 300}},
    {"none leaves it alone", kPortrait, Mode::None, 3, kMid, kMid, {400, 50}, {340, 935, 400, 50}},
    {"a ratio of zero leaves it alone", kPortrait, Mode::FitInParent, 0, kMid, kMid, {400, 50}, {340, 935, 400, 50}},
};
INSTANTIATE_TEST_SUITE_P(Ui, AspectFit, ::testing::ValuesIn(kAspectCases));

// A fitter switched off stops fitting; what it set stays, as a designer would see it.
TEST_F(UiTest, ADisabledAspectFitterNoLongerFollowsTheParent) {
    SetScreen({1280, 720});
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", canvas->gameObject(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    auto* fitter = panel->gameObject()->AddComponent<AspectRatioFitter>();
    fitter->aspectMode = Mode::FitInParent;
    fitter->aspectRatio = 9.f / 16;
    Step();
    fitter->SetEnabled(false);
    SetScreen({1080, 1920});
    Step();
    UiRect r;
    ASSERT_TRUE(panel->GetScreenRect(r));
    EXPECT_LT(r.width, 1080 - 1);  // still the column's sizeDelta, not the whole portrait screen
}

}  // namespace
}  // namespace ui_test
