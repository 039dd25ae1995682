#include "engine/ui/RectTransform.h"

#include "UiFixture.h"
#include "engine/render/RenderComponents.h"

namespace ui_test {
namespace {

struct RectCase {
    const char* name;
    Vector2 screen;
    CanvasScaler::ScaleMode mode;
    float match;
    float constantScale;
    UiRect safeArea;  // pixels, top-left origin; zero = none
    Vector2 anchorMin, anchorMax, pivot, pos, size;
    float expectedScale;
    UiRect expected;  // canvas units, bottom-left origin
};

class RectLayoutTable : public UiTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectLayoutTable, PlacesTheRectangleInCanvasUnits) {
    const RectCase& c = GetParam();
    SetScreen(c.screen);
    Canvas* canvas = MakeCanvas();
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    scaler->uiScaleMode = c.mode;
    scaler->scaleFactor = c.constantScale;
    scaler->matchWidthOrHeight = c.match;
    if (c.safeArea.width > 0) {
        scaler->useSafeArea = true;
        ui().SetSafeArea(c.safeArea);
    }
    RectTransform* rt = MakeRect("R", canvas->gameObject(), c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size);
    ui().ForceLayout();
    EXPECT_NEAR(canvas->appliedScale, c.expectedScale, 1e-4f);
    ExpectRect(CanvasRect(rt), c.expected, c.name);
    // The rectangle's own space keeps the pivot at the origin.
    EXPECT_NEAR(rt->rect().x, -c.expected.width * c.pivot.x, 0.01f);
}

using M = CanvasScaler::ScaleMode;
const RectCase kRectCases[] = {
    {"centred at reference size", {1080, 1920}, M::ScaleWithScreenSize, 0.5f, 1, {}, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, 1, {440, 910, 200, 100}},
    {"top-right corner, half-size screen", {540, 960}, M::ScaleWithScreenSize, 0.5f, 1, {}, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, 0.5f, {970, 1860, 100, 50}},
    {"pivot bottom-left with offset", {1080, 1920}, M::ScaleWithScreenSize, 0.5f, 1, {}, {0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 50}, 1, {20, 30, 100, 50}},
    {"stretch with margins, landscape fit width", {1920, 1080}, M::ScaleWithScreenSize, 0, 1, {}, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}, 1920.f / 1080.f, {10, 10, 1060, 587.5f}},
    {"stretch, landscape fit height", {1920, 1080}, M::ScaleWithScreenSize, 1, 1, {}, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, 0.5625f, {0, 0, 3413.333f, 1920}},
    {"log blend: twice as wide, half as tall", {2160, 960}, M::ScaleWithScreenSize, 0.5f, 1, {}, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, 1, {0, 0, 2160, 960}},
    {"horizontal stretch, top band", {1080, 1920}, M::ScaleWithScreenSize, 0.5f, 1, {}, {0, 1}, {1, 1}, {.5f, 1}, {0, -40}, {-100, 120}, 1, {50, 1760, 980, 120}},
    {"constant pixel size 2", {1280, 720}, M::ConstantPixelSize, 0.5f, 2, {}, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, 2, {0, 0, 640, 360}},
    {"safe area keeps clear of a notch", {1080, 1920}, M::ScaleWithScreenSize, 0.5f, 1, {0, 80, 1080, 1760}, {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 100}, 1, {0, 1740, 1080, 100}},
};
INSTANTIATE_TEST_SUITE_P(Ui, RectLayoutTable, ::testing::ValuesIn(kRectCases));

TEST_F(UiTest, NestedRectanglesFollowTheParentsScaleAndOffset) {
    SetScreen({1080, 1920});
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeRect("Panel", canvas->gameObject(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 400});
    panel->transform()->SetLocalScale({0.5f, 0.5f, 1});
    panel->transform()->SetLocalPosition({100, 0, 0});
    RectTransform* corner = MakeRect("Corner", panel->gameObject(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100});
    ui().ForceLayout();
    // Panel: 400 units scaled by half about its centre at (640, 960): 540..740.
    ExpectRect(CanvasRect(panel), {540, 860, 200, 200}, "panel");
    ExpectRect(CanvasRect(corner), {690, 1010, 50, 50}, "corner");
}

TEST_F(UiTest, ScreenPointsMapToLocalSpaceAndBack) {
    SetScreen({540, 960});
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeRect("R", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {100, 200}, {50, 50});
    rt->transform()->SetLocalEulerAngles({0, 0, 90});
    ui().ForceLayout();
    Vector2 screen = ui().LocalToScreen(rt, {10, 0});
    // Turned a quarter about its pivot at (100, 200): local +x points up the canvas.
    EXPECT_NEAR(screen.x, 50, 1e-3f);
    EXPECT_NEAR(screen.y, 960 - 105, 1e-3f);
    Vector2 back;
    ASSERT_TRUE(ui().ScreenToLocal(rt, screen, back));
    EXPECT_NEAR(back.x, 10, 1e-3f);
    EXPECT_NEAR(back.y, 0, 1e-3f);
}


// A rectangle placed at a screen point puts its pivot there, read back at
// once and after the next layout, whatever its anchors, pivot and the
// parent's offset and scale, on a canvas that is not at reference size.
TEST_F(UiTest, ARectanglePlacedAtAScreenPointReadsItBack) {
    struct Case {
        const char* name;
        Vector2 anchor, pivot;
        Vector3 parentOffset;
        float parentScale;
    } cases[] = {
        {"centred in a plain panel", {.5f, .5f}, {.5f, .5f}, {0, 0, 0}, 1},
        {"corner anchor, corner pivot", {1, 0}, {0, 1}, {0, 0, 0}, 1},
        {"panel moved and halved", {.5f, .5f}, {.5f, .5f}, {120, -40, 0}, 0.5f},
    };
    SetScreen({540, 960});
    Canvas* canvas = MakeCanvas();
    for (const Case& c : cases) {
        RectTransform* panel = MakeRect("Panel", canvas->gameObject(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {30, 60}, {600, 800});
        panel->transform()->SetLocalPosition(c.parentOffset);
        panel->transform()->SetLocalScale({c.parentScale, c.parentScale, 1});
        RectTransform* icon = MakeRect("Icon", panel->gameObject(), c.anchor, c.anchor, c.pivot, {15, -25}, {80, 80});
        ui().ForceLayout();
        const Vector2 target{400, 150};  // pixels, top-left origin
        ASSERT_TRUE(icon->SetScreenPosition(target)) << c.name;
        EXPECT_NEAR(icon->ScreenPosition().x, target.x, 1e-2f) << c.name;
        EXPECT_NEAR(icon->ScreenPosition().y, target.y, 1e-2f) << c.name;
        ui().ForceLayout();
        const Vector2 drawn = ui().LocalToScreen(icon, {0, 0});
        EXPECT_NEAR(drawn.x, target.x, 1e-2f) << c.name;
        EXPECT_NEAR(drawn.y, target.y, 1e-2f) << c.name;
        EXPECT_NEAR(icon->ScreenPosition().y, target.y, 1e-2f) << c.name;
        DestroyImmediate(panel->gameObject());
    }
}

// A world point the camera projects lands under the same screen pixel.
TEST_F(UiTest, AWorldPointProjectedByTheCameraLandsAnIconOnIt) {
    SetScreen({1280, 720});
    auto* camera = MakeWith<Camera>("Camera");
    camera->transform()->SetPosition({0, 5, -10});
    Canvas* canvas = MakeCanvas();
    RectTransform* icon = MakeRect("Icon", canvas->gameObject(), {0, 0}, {0, 0}, {.5f, .5f}, {0, 0}, {40, 40});
    ui().ForceLayout();
    const Vector3 p = camera->WorldToScreenPoint({2, 1, 6});
    ASSERT_TRUE(icon->SetScreenPosition({p.x, p.y}));
    ui().ForceLayout();
    const Vector2 drawn = ui().LocalToScreen(icon, {0, 0});
    EXPECT_NEAR(drawn.x, p.x, 1e-2f);
    EXPECT_NEAR(drawn.y, p.y, 1e-2f);
}

// Outside a laid-out canvas there is no screen point: nothing moves.
TEST_F(UiTest, ARectangleOutsideALaidOutCanvasHasNoScreenPoint) {
    SetScreen({540, 960});
    MakeCanvas();  // a UI exists, but not above this rectangle
    RectTransform* loose = MakeRect("Loose", Make("Holder"), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {10, 10});
    RectTransform* orphan = MakeWith<RectTransform>("Orphan");
    ui().ForceLayout();
    Vector2 out;
    for (RectTransform* rt : {loose, orphan}) {
        rt->transform()->SetLocalPosition({3, 4, 5});
        EXPECT_FALSE(rt->SetScreenPosition({100, 100}));
        EXPECT_EQ(rt->transform()->localPosition(), Vector3(3, 4, 5));
        EXPECT_FALSE(rt->GetScreenPosition(out));
    }
}

// The dump's screenRect is what a screenshot shows: window pixels from the
// top-left, the bounds of a turned or scaled rectangle, null when not placed.
TEST_F(UiTest, ScreenRectIsTheDrawnBoundsInWindowPixels) {
    SetScreen({540, 960});  // scale 0.5
    Canvas* canvas = MakeCanvas();
    RectTransform* bar = MakeRect("Bar", canvas->gameObject(), {0, 1}, {1, 1}, {.5f, 1}, {0, -100}, {-40, 200});
    RectTransform* icon = MakeRect("Icon", bar->gameObject(), {0, 0}, {0, 0}, {.5f, .5f}, {100, 100}, {100, 50});
    icon->transform()->SetLocalRotation(math::Euler(0, 0, 90));
    icon->transform()->SetLocalScale({2, 2, 1});
    RectTransform* loose = MakeRect("Loose", Make("Holder"), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {10, 10});
    Step();
    auto screenRect = [](RectTransform* rt) {
        Json state;
        rt->ExposeState(state);
        return state["screenRect"];
    };
    // 1040 x 200 units, 100 units below the top, 20 in from each side.
    auto bar_ = screenRect(bar).get<std::vector<float>>();
    ExpectRect({bar_[0], bar_[1], bar_[2], bar_[3]}, {10, 50, 520, 100}, "bar");
    // Turned a quarter and doubled: 100 x 200 units about its pivot at the bar's (100, 100).
    auto icon_ = screenRect(icon).get<std::vector<float>>();
    ExpectRect({icon_[0], icon_[1], icon_[2], icon_[3]}, {10 + 50 - 25, 150 - 50 - 50, 50, 100}, "icon");
    EXPECT_TRUE(screenRect(loose).is_null());
}

}  // namespace
}  // namespace ui_test
