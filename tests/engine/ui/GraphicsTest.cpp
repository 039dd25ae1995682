/*
 * Checks the geometry that images and text produce, first on single components and then in the
 * finished frame. The early tests call Build with a rectangle and inspect the local quads it
 * returns. The later ones put components on a canvas, step a frame and read the overlay's draw
 * list, where positions are in screen pixels and colours, clipping and order are settled. Between
 * them are tests of line breaking, UTF-8 decoding and font fitting.
 */
#include <cmath>

#include "UiFixture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

namespace ui_test {
namespace {

// Shoelace formula: the cross products of neighbouring corners add up to twice the area. For a 2x1
// rectangle the sum is 4 and the area 2. The corners must run around the quad in order; either
// direction works because of the fabs.
float QuadArea(const UiLocalQuad& q) {
    float a = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector2& p = q.corners[i];
        const Vector2& n = q.corners[(i + 1) % 4];
        a += p.x * n.y - n.x * p.y;
    }
    return std::fabs(a) * 0.5f;
}

struct FillCase {
    Image::FillMethod method;
    int origin;
    float amount;
    float expectedShare;  // of the rectangle's area
};

class ImageFill : public UiTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(ImageFill, CoversItsFillAmount) {
    const FillCase& c = GetParam();
    Image* img = MakeWith<Image>("Bar");
    img->type = Image::Type::Filled;
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillAmount = c.amount;
    std::vector<UiLocalQuad> quads;
    UiRect rect{-100, -50, 200, 100};
    img->Build(rect, {}, quads);
    float area = 0;
    for (auto& q : quads) {
        area += QuadArea(q);
        // The area alone could come out right with quads in the wrong place, so the corners must
        // also lie inside the rectangle.
        for (auto& p : q.corners) EXPECT_TRUE(rect.Contains(p));
    }
    EXPECT_NEAR(area / (rect.width * rect.height), c.expectedShare, 1e-4f);
}

using F = Image::FillMethod;
// Amounts above 1 count as 1. The radial amounts are multiples of an eighth on purpose: the sweep
// follows the stretched rectangle, so at eighths it meets a corner or the middle of a side and the
// area share equals the amount. Between those the two differ, so such a row would need its own
// expected share.
const FillCase kFillCases[] = {
    {F::Horizontal, 0, 0.3f, 0.3f}, {F::Horizontal, 1, 0.75f, 0.75f}, {F::Vertical, 0, 0.5f, 0.5f},
    {F::Vertical, 1, 1.4f, 1.f},    {F::Horizontal, 0, 0, 0},         {F::Radial360, 0, 0.125f, 0.125f},
    {F::Radial360, 0, 0.375f, 0.375f}, {F::Radial360, 2, 0.625f, 0.625f}, {F::Radial360, 1, 1.f, 1.f},
};
INSTANTIATE_TEST_SUITE_P(Ui, ImageFill, ::testing::ValuesIn(kFillCases));

TEST_F(UiTest, HorizontalFillFromTheRightCropsTheTextureToo) {
    Image* img = MakeWith<Image>("Bar");
    img->type = Image::Type::Filled;
    img->fillOrigin = 1;
    img->fillAmount = 0.25f;
    std::vector<UiLocalQuad> q;
    img->Build({0, 0, 200, 10}, {}, q);
    ASSERT_EQ(q.size(), 1u);
    // Origin 1 keeps the right-hand quarter, 150 to 200. The texture runs from 0.75 to 1 to match,
    // so the picture is cropped instead of squeezed.
    EXPECT_FLOAT_EQ(q[0].corners[0].x, 150);
    EXPECT_FLOAT_EQ(q[0].uvs[0].x, 0.75f);
    EXPECT_FLOAT_EQ(q[0].uvs[1].x, 1.f);
}

TEST_F(UiTest, RadialFillEndsAtTheSweptAngle) {
    // From the top, clockwise, 0.3 of a turn = 108 degrees: past "right", heading down.
    Image* img = MakeWith<Image>("Dial");
    img->type = Image::Type::Filled;
    img->fillMethod = F::Radial360;
    img->fillOrigin = 2;
    img->fillAmount = 0.3f;
    std::vector<UiLocalQuad> q;
    // The rectangle is square, so that the swept angle is not distorted and can be measured
    // directly.
    img->Build({-1, -1, 2, 2}, {}, q);
    ASSERT_EQ(q.size(), 2u);
    Vector2 end = q[1].corners[3];
    // Giving x before y measures from the top instead of from the right. The sweep should stop
    // near (1, -0.325) on the right side, and atan2(1, -0.325) is 108 degrees.
    float angleFromTop = std::atan2(end.x, end.y) * math::Rad2Deg;  // clockwise from +y
    EXPECT_NEAR(angleFromTop, 108.f, 0.01f);
}

struct SliceCase {
    UiRect rect;
    std::vector<float> xEdges;  // expected distinct x edges of the nine quads
};

TEST_F(UiTest, SlicedImageKeepsBordersAndShrinksThemWhenCrowded) {
    auto sprite = std::make_unique<Sprite>();
    sprite->SetTexture(MakeUiTexture(30, 30, 4));
    sprite->border = {10, 10, 10, 10};
    Image* img = MakeWith<Image>("Panel");
    // Ownership stays with the unique_ptr above, which must outlive the Build calls.
    img->sprite = sprite.get();
    img->type = Image::Type::Sliced;
    // At width 200 the borders keep their 10 units. At width 10 the two borders would need 20, so
    // both shrink by half to 5 and the middle column has no width left: three distinct edges
    // instead of four.
    const SliceCase cases[] = {{{0, 0, 200, 100}, {0, 10, 190, 200}}, {{0, 0, 10, 100}, {0, 5, 10}}};
    for (const auto& c : cases) {
        std::vector<UiLocalQuad> q;
        img->Build(c.rect, {}, q);
        // Neighbouring quads share edges, so an x is added when no earlier one lies within 1e-4 of
        // it. The sort then puts them in the order of the expected list.
        std::vector<float> xs;
        for (auto& quad : q)
            for (auto& p : quad.corners)
                if (std::find_if(xs.begin(), xs.end(), [&](float x) { return std::fabs(x - p.x) < 1e-4f; }) == xs.end())
                    xs.push_back(p.x);
        std::sort(xs.begin(), xs.end());
        EXPECT_EQ(xs.size(), c.xEdges.size());
        // A wrong count does not stop the test, so the loop runs to the shorter length and stays
        // inside both lists.
        for (size_t i = 0; i < std::min(xs.size(), c.xEdges.size()); ++i) EXPECT_NEAR(xs[i], c.xEdges[i], 1e-4f);
    }
    // The corner quad shows exactly the corner third of the texture.
    std::vector<UiLocalQuad> q;
    img->Build({0, 0, 200, 100}, {}, q);
    EXPECT_NEAR(q.front().uvs[1].x, 1.f / 3.f, 1e-5f);
    EXPECT_NEAR(q.front().uvs[2].y, 1.f, 1e-5f);
}

// ---- text -------------------------------------------------------------------

TEST_F(UiTest, TextWrapsAtTheWidthAndMeasuresGrowWithSize) {
    auto font = Font::Load(Font::kDefaultPath);
    ASSERT_TRUE(font);
    // A width of 0 means no limit, so the text stays on one line and gives its natural width.
    TextLines one = BreakLines(*font, "Coins collected", 32, 0);
    EXPECT_EQ(one.lines.size(), 1u);
    // At 70 percent of that width the two words no longer fit side by side, and the text breaks at
    // the space.
    TextLines wrapped = BreakLines(*font, "Coins collected", 32, one.widest * 0.7f);
    ASSERT_EQ(wrapped.lines.size(), 2u);
    EXPECT_LE(wrapped.widest, one.widest * 0.7f);
    EXPECT_NEAR(BreakLines(*font, "Coins collected", 64, 0).widest, one.widest * 2, 0.5f);
    // The empty line between the two newlines counts as a line of its own.
    EXPECT_EQ(BreakLines(*font, "a\n\nb", 32, 100).lines.size(), 3u);
    // A word wider than the line breaks between letters rather than overflowing.
    TextLines narrow = BreakLines(*font, "WWWW", 32, 40);
    EXPECT_GT(narrow.lines.size(), 1u);
    EXPECT_LE(narrow.widest, 40.f);
}

TEST_F(UiTest, Utf8DecodingReplacesBrokenBytes) {
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9"), (std::vector<uint32_t>{'a', 0xE9}));
    // A lead byte with nothing after it becomes one replacement character.
    EXPECT_EQ(DecodeUtf8("\xC3"), (std::vector<uint32_t>{0xFFFD}));
    // The lead byte asks for two more bytes but x is not a continuation. The two broken bytes are
    // replaced one by one, and x survives instead of being swallowed.
    EXPECT_EQ(DecodeUtf8("\xE2\x82x"), (std::vector<uint32_t>{0xFFFD, 0xFFFD, 'x'}));
}

TEST_F(UiTest, TextIsAlignedInItsRectangleAndBestFitFits) {
    Text* t = MakeWith<Text>("Label");
    t->text = "Level 7";
    t->alignment = TextAnchor::MiddleCenter;
    std::vector<UiLocalQuad> q;
    UiRect rect{-200, -50, 400, 100};
    t->Build(rect, {}, q);
    ASSERT_EQ(q.size(), 6u);  // the space draws nothing
    float lo = 1e9f, hi = -1e9f;
    for (auto& quad : q)
        for (auto& p : quad.corners) {
            lo = std::min(lo, p.x);
            hi = std::max(hi, p.x);
        }
    // The rectangle is centred on 0. The tolerance is needed because the bounds are those of the
    // drawn glyphs, which do not fill their advance widths evenly.
    EXPECT_NEAR((lo + hi) * 0.5f, 0.f, 3.f);

    t->bestFit = true;
    t->minSize = 8;
    // The limit is far above what fits, so that the rectangle decides the size. Otherwise one size
    // more might fit as well, and the last check would fail.
    t->maxSize = 300;
    UiRect small{0, 0, 120, 40};
    // FitSize must give the largest size that fits: the text fits at this size, and one unit more
    // is too wide or too high.
    float size = t->FitSize(small);
    TextLines at = t->Lines(size, small.width);
    TextLines bigger = t->Lines(size + 1, small.width);
    EXPECT_LE(at.widest, small.width);
    EXPECT_LE(at.Height(), small.height);
    EXPECT_TRUE(bigger.widest > small.width || bigger.Height() > small.height);
}

TEST_F(UiTest, AMissingFontIsReportedOnceAndDrawsNothing) {
    Text* t = MakeWith<Text>("Label");
    t->font = "fonts/NoSuchFont.ttf";
    t->text = "x";
    std::vector<UiLocalQuad> q;
    t->Build({0, 0, 100, 100}, {}, q);
    // The second build must not log again. Text may be rebuilt often, and one missing font would
    // flood the log.
    t->Build({0, 0, 100, 100}, {}, q);
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// ---- the frame's draw list ----------------------------------------------------

TEST_F(UiTest, DrawListIsScaledSortedFadedAndClipped) {
    SetScreen({540, 960});  // half the reference: scale 0.5
    Canvas* top = MakeCanvas("Top");
    // Top is created first but sorts higher, so a list in creation order would fail the checks
    // below.
    top->sortingOrder = 1;
    Canvas* bottom = MakeCanvas("Bottom");
    Image* over = MakeImage("Over", top->gameObject(), {0, 0}, {200, 100});
    over->color = Color(1, 0, 0, 1);
    top->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* mask = MakeImage("Mask", bottom->gameObject(), {0, 0}, {400, 400});
    // Hiding the graphic drops the mask's own quad but keeps its clipping.
    mask->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    Image* under = MakeImage("Under", mask->gameObject(), {0, 0}, {800, 100});
    under->color = Color(0, 0, 1, 1);
    Step();
    const UiDrawList& list = world().Service<UiOverlay>().list;
    ASSERT_EQ(list.quads.size(), 2u);  // the mask's own graphic is hidden
    const UiQuad& first = list.quads[0];
    const UiQuad& second = list.quads[1];
    EXPECT_EQ(first.color, Color(0, 0, 1, 1));  // the lower sorting order draws first
    EXPECT_NEAR(first.clip.x, 170, 1e-3f);      // the mask: 400 units = 200 px, centred on 270
    EXPECT_NEAR(first.clip.width, 200, 1e-3f);
    // The group's alpha of 0.5 is multiplied into the colour's alpha of 1.
    EXPECT_NEAR(second.color.a, 0.5f, 1e-6f);
    EXPECT_FALSE(second.clip.Enabled());
    // Top-left corner of the 200x100 image centred on the 540x960 screen.
    EXPECT_NEAR(second.corners[0].x, 220, 1e-3f);
    // At scale 0.5 the image is 100x50 pixels around the centre at 270, 480, so its corner is at
    // 270 - 50 = 220 and 480 - 25 = 455.
    EXPECT_NEAR(second.corners[0].y, 455, 1e-3f);
}

TEST_F(UiTest, TextGlyphsLandInTheAtlas) {
    // This is the reference size, so the canvas scale is 1 and font units equal pixels.
    SetScreen({1080, 1920});
    Canvas* canvas = MakeCanvas();
    auto* rt = MakeRect("Label", canvas->gameObject(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 100});
    Text* t = rt->gameObject()->AddComponent<Text>();
    t->text = "A";
    t->fontSize = 40;
    Step();
    const UiDrawList& list = world().Service<UiOverlay>().list;
    ASSERT_EQ(list.quads.size(), 1u);
    const UiQuad& g = list.quads[0];
    ASSERT_TRUE(g.texture);
    EXPECT_EQ(g.texture->channels, 1);
    int covered = 0;
    // Corners 0 and 2 of the quad are opposite, so scaling their texture coordinates by the atlas
    // size gives the glyph's block of texels.
    int x0 = int(g.uvs[0].x * g.texture->width), x1 = int(g.uvs[2].x * g.texture->width);
    int y0 = int(g.uvs[0].y * g.texture->height), y1 = int(g.uvs[2].y * g.texture->height);
    // Counts the texels that are more than half covered. The index has no channel factor because
    // the atlas has one channel.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) covered += g.texture->pixels[size_t(y) * g.texture->width + x] > 128;
    EXPECT_GT(covered, 50);
    // At scale 1 the glyph is as tall as the font draws a capital at 40 px.
    EXPECT_NEAR(g.corners[3].y - g.corners[0].y, y1 - y0, 1.5f);
}

// ---- text outline ------------------------------------------------------------

// Bounds of a screen quad.
UiRect QuadBounds(const UiQuad& q) {
    // Starting from a corner, not from zero, keeps the origin out of the bounds.
    Vector2 lo = q.corners[0], hi = q.corners[0];
    for (auto& p : q.corners) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return UiRect::MinMax(lo, hi);
}

TEST_F(UiTest, TextOutlineDrawsShiftedCopiesBehindEveryGlyph) {
    SetScreen({540, 960});  // canvas scale 0.5: the 4-unit rim is 2 pixels
    Canvas* canvas = MakeCanvas();
    auto* rt = MakeRect("Label", canvas->gameObject(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 100});
    Text* t = rt->gameObject()->AddComponent<Text>();
    t->text = "AB";
    t->color = Color(1, 1, 1, 1);
    canvas->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Step();
    // The reference follows the live list, so after the next Step it shows the new frame. Anything
    // to be compared across frames has to be copied out first, as glyphA is.
    const UiDrawList& list = world().Service<UiOverlay>().list;
    ASSERT_EQ(list.quads.size(), 2u);  // no outline by default
    const UiRect glyphA = QuadBounds(list.quads[0]);

    t->outlineWidth = 4;
    t->outlineColor = Color(0, 0, 0, 0.8f);
    Step();
    ASSERT_EQ(list.quads.size(), 18u);  // eight rim copies of each glyph, then the glyphs
    // The first 16 quads are the rims. They use the glyphs' own atlas texture, and their alpha is
    // 0.8 * 0.5 = 0.4. The glyphs come last, at 16 and 17, and so cover the rims.
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(list.quads[i].texture, list.quads[16].texture) << i;
        EXPECT_NEAR(list.quads[i].color.r, 0, 1e-6f) << i;
        EXPECT_NEAR(list.quads[i].color.a, 0.8f * 0.5f, 1e-5f) << i;  // follows the group's alpha
    }
    EXPECT_EQ(list.quads[16].color, Color(1, 1, 1, 0.5f));
    ExpectRect(QuadBounds(list.quads[16]), glyphA, "the glyph itself does not move");
    // The rims around "A" reach 2 px out on each side, and no further.
    Vector2 lo = QuadBounds(list.quads[0]).min(), hi = QuadBounds(list.quads[0]).max();
    // The rim copies alternate between "A" and "B", so the even ones belong to "A".
    for (size_t i = 0; i < 16; i += 2) {
        UiRect r = QuadBounds(list.quads[i]);
        // Position is left out here: both rectangles are placed at the origin so that only the
        // size is compared.
        ExpectRect({0, 0, r.width, r.height}, {0, 0, glyphA.width, glyphA.height}, "same size");
        lo = glm::min(lo, r.min());
        hi = glm::max(hi, r.max());
    }
    // The eight copies together extend 2 pixels past the glyph on every side, hence 4 more in
    // width and height.
    ExpectRect(UiRect::MinMax(lo, hi), {glyphA.x - 2, glyphA.y - 2, glyphA.width + 4, glyphA.height + 4}, "rim");
}

TEST_F(UiTest, TextStateGivesItsWordsAndItsSizeInWindowPixels) {
    SetScreen({540, 960});
    Canvas* canvas = MakeCanvas();
    auto* rt = MakeRect("Label", canvas->gameObject(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 60});
    Text* t = rt->gameObject()->AddComponent<Text>();
    t->text = "Level 3";
    t->fontSize = 40;
    Step();
    Json state;
    t->ExposeState(state);
    EXPECT_EQ(state["text"], "Level 3");
    // The reported size includes the canvas scale: 40 * 0.5 = 20.
    EXPECT_NEAR(state["pixelSize"].get<float>(), 20, 1e-4f);

    t->bestFit = true;  // the fitted size, not the designer's, is what shows
    t->minSize = 10;
    t->maxSize = 200;
    Step();
    t->ExposeState(state);
    // The 400x60 rectangle has room for more than the set 40, which shows that fontSize no longer
    // decides once bestFit is on.
    EXPECT_GT(t->ResolvedFontSize(), 40);
    EXPECT_NEAR(state["pixelSize"].get<float>(), t->ResolvedFontSize() * 0.5f, 1e-4f);
}

}  // namespace
}  // namespace ui_test
