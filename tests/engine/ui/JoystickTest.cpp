/*
 * Drives a Joystick through the static Input state and checks the steering it writes back. The
 * tests set the pointer, keys or gamepad stick, call Step so the stick can react, then read
 * Input::Steering and the stick's own getters. The fixture builds one zone, ring and handle, and
 * two table-driven suites reuse it: one for how a held offset becomes an axis pair, one for panels
 * that may cover the stick. Together they pin the priority of sources: a holding pointer beats
 * keys, keys beat the gamepad, and a covered stick steers from neither keys nor pad.
 */
#include "engine/ui/Joystick.h"

#include "UiFixture.h"

namespace ui_test {
namespace {

// A 400x400 touch zone in the bottom-left corner, a 200x200 ring in its
// middle (centre at canvas (200, 200)) and a handle; canvas scale 1.
class JoystickTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SetScreen({1080, 1920});
        Canvas* canvas = MakeCanvas();
        RectTransform* zone = MakeRect("Zone", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 400});
        // The fully transparent image shows nothing but gives the zone a graphic for the pointer
        // to hit, also outside the ring. FloatingRingJumpsUnderTheFirstTouch relies on that for
        // its press at (100, 300).
        zone->gameObject()->AddComponent<Image>()->color = Color::Clear();
        ring = MakeRect("Ring", zone->gameObject(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 200});
        knob = MakeRect("Handle", ring->gameObject(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {60, 60});
        stick = zone->gameObject()->AddComponent<Joystick>();
        // The ring and handle are wired up before the first Step, so the stick has both from its
        // first frame.
        stick->background = ring;
        stick->handle = knob;
        Step();
    }
    // Presses the ring's centre, then moves the held pointer to an offset
    // from it (canvas units), as a thumb does.
    void Hold(Vector2 offset) {
        // Press and move are stepped separately, so the stick sees the press at the centre before
        // the offset. In Floating mode that press would also set the ring's centre, so offsets
        // would still be measured from (200, 200).
        Input::SetPointer(true, ScreenOf(Vector2(200, 200)));
        Step();
        Input::SetPointerPosition(ScreenOf(Vector2(200, 200) + offset));
        Step();
    }
    RectTransform* ring = nullptr;
    RectTransform* knob = nullptr;
    Joystick* stick = nullptr;
};

// One held offset with the stick settings in force and the pair it must give. Offsets divide by
// the ring's radius, so 50 units read as 0.5, and positive y is up.
struct AxisCase {
    const char* name;
    Vector2 offset;  // from the ring's centre, canvas units (radius 100)
    float deadZone;
    Joystick::AxisOptions axes;
    bool snap;
    Vector2 expected;
};

class JoystickAxes : public JoystickTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(JoystickAxes, ReadsTheHeldPointer) {
    const AxisCase& c = GetParam();
    // The settings go in before the press, so both frames of Hold run under them.
    stick->deadZone = c.deadZone;
    stick->axisOptions = c.axes;
    stick->snapX = stick->snapY = c.snap;
    Hold(c.offset);
    EXPECT_NEAR(stick->Horizontal(), c.expected.x, 1e-4f) << c.name;
    EXPECT_NEAR(stick->Vertical(), c.expected.y, 1e-4f) << c.name;
    // The same pair reached the steering input, and the handle shows the raw input.
    EXPECT_NEAR(Input::Steering().x, c.expected.x, 1e-4f) << c.name;
    EXPECT_NEAR(Input::Steering().y, c.expected.y, 1e-4f) << c.name;
    // Compared with RawInput rather than the expected pair, because the dead zone and snapping may
    // change what is steered without moving the handle. The 100 is half the ring's width, the
    // handle's furthest travel.
    EXPECT_NEAR(glm::length(knob->anchoredPosition), glm::length(stick->RawInput()) * 100, 1e-3f) << c.name;
}

using A = Joystick::AxisOptions;
// Past the rim, (300, 400) divides to (3, 4) and is scaled to length one, (0.6, 0.8), keeping its
// direction. The dead zone is a cut-off and not a rescale: 0.15 under a zone of 0.2 gives 0, while
// 0.25 stays 0.25. Snapping makes each axis 0 or a full 1, and the small y of (40, 5) drops to 0.
const AxisCase kAxisCases[] = {
    {"centre reads zero", {0, 0}, 0, A::Both, false, {0, 0}},
    {"half right", {50, 0}, 0, A::Both, false, {0.5f, 0}},
    {"diagonal inside the ring", {30, -40}, 0, A::Both, false, {0.3f, -0.4f}},
    {"past the rim clamps to length one", {300, 400}, 0, A::Both, false, {0.6f, 0.8f}},
    {"inside the dead zone", {15, 0}, 0.2f, A::Both, false, {0, 0}},
    {"just past the dead zone", {25, 0}, 0.2f, A::Both, false, {0.25f, 0}},
    {"horizontal only", {30, 40}, 0, A::Horizontal, false, {0.3f, 0}},
    {"vertical only, clamped", {0, -250}, 0, A::Vertical, false, {0, -1}},
    {"snapped near-horizontal push", {40, 5}, 0, A::Both, true, {1, 0}},
    {"snapped diagonal push", {30, 30}, 0, A::Both, true, {1, 1}},
};
INSTANTIATE_TEST_SUITE_P(Ui, JoystickAxes, ::testing::ValuesIn(kAxisCases));

// A push of 5 units must already steer by 5 / 100 = 0.05, so the stick can't wait for the drag
// events that start only past the threshold.
TEST_F(JoystickTest, FollowsThePointerBeforeTheDragThreshold) {
    Input::SetPointer(true, ScreenOf({200, 200}));
    Step();
    Input::SetPointerPosition(ScreenOf({205, 200}));  // under UiSystem::dragThreshold
    Step();
    EXPECT_NEAR(Input::Steering().x, 0.05f, 1e-4f);
}

TEST_F(JoystickTest, ReleaseReturnsToRestAndTheHandleHome) {
    Hold({80, 0});
    ASSERT_NEAR(Input::Steering().x, 0.8f, 1e-4f);
    Input::SetPointer(false, ScreenOf({280, 200}));
    Step();
    // Exact comparison is deliberate here: rest is a true zero, not a small remainder of the 0.8
    // held before.
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    EXPECT_EQ(Input::Steering(), Vector2(0, 0));
    EXPECT_EQ(knob->anchoredPosition, Vector2(0, 0));
}

TEST_F(JoystickTest, FloatingRingJumpsUnderTheFirstTouch) {
    stick->mode = Joystick::Mode::Floating;
    Input::SetPointer(true, ScreenOf({100, 300}));
    Step();
    EXPECT_NEAR(stick->Horizontal(), 0, 1e-4f);  // the touch is the new centre
    // The ring is anchored to the zone's middle at (200, 200), so a touch at (100, 300) puts it at
    // (-100, 100). The next move of 50 units up is measured from that new centre and reads 0.5.
    EXPECT_NEAR(ring->anchoredPosition.x, -100, 1e-3f);
    EXPECT_NEAR(ring->anchoredPosition.y, 100, 1e-3f);
    Input::SetPointerPosition(ScreenOf({100, 350}));
    Step();
    EXPECT_NEAR(stick->Vertical(), 0.5f, 1e-4f);
}

TEST_F(JoystickTest, KeysSteerWhileThePointerIsNotHolding) {
    Input::SetKey("d", true);
    Step();
    EXPECT_EQ(Input::Steering(), Vector2(1, 0));
    Input::SetKey("up", true);
    Step();
    // Two keys at right angles are scaled to length one, so a diagonal is no faster than a single
    // key: 1 / sqrt(2) is about 0.7071.
    EXPECT_NEAR(Input::Steering().x, 0.7071f, 1e-3f);
    EXPECT_NEAR(Input::Steering().y, 0.7071f, 1e-3f);
    // The pointer wins while it holds the stick.
    Hold({-50, 0});
    EXPECT_NEAR(Input::Steering().x, -0.5f, 1e-4f);
    // The keys are let go in the same frame as the pointer. If they stayed down, they would take
    // over the steering again and it would not be zero.
    Input::SetKey("d", false);
    Input::SetKey("up", false);
    Input::SetPointer(false, ScreenOf({150, 200}));
    Step();
    EXPECT_EQ(Input::Steering(), Vector2(0, 0));
}

TEST_F(JoystickTest, GamepadStickSteersPastTheDeadZoneAndKeysWinOverIt) {
    stick->deadZone = 0.2f;
    // The dead zone measures the stick's length, about 0.14 here, against 0.2. Past it the pair
    // goes through unscaled, as (0.6, -0.3) shows.
    Input::SetGamepadStick(0.1f, 0.1f);  // inside the dead zone: rest
    Step();
    EXPECT_EQ(Input::Steering(), Vector2(0, 0));
    Input::SetGamepadStick(0.6f, -0.3f);
    Step();
    EXPECT_NEAR(Input::Steering().x, 0.6f, 1e-5f);
    EXPECT_NEAR(Input::Steering().y, -0.3f, 1e-5f);
    Input::SetKey("a", true);
    Step();
    EXPECT_EQ(Input::Steering(), Vector2(-1, 0));
    Input::SetKey("a", false);
    Input::SetGamepadStick(0, 0);
    Step();
    EXPECT_EQ(Input::Steering(), Vector2(0, 0));
}

// With no pointer, key or pad in use the stick must not write a zero, or it would wipe out the
// steering set elsewhere on the next frame.
TEST_F(JoystickTest, AnIdleStickLeavesOtherSteeringAlone) {
    Input::SetSteering(0.3f, 0);  // a scripted driver
    Step(3);
    EXPECT_NEAR(Input::Steering().x, 0.3f, 1e-6f);
}

// ---- keys under a covering panel ---------------------------------------------

enum class Panel { None, OverAll, OverAllNotBlocking, BehindAll, OverACorner, OverButNotTakingHits };

struct CoverCase {
    const char* name;
    Panel panel;
    bool covered;
};

class JoystickCover : public JoystickTest, public ::testing::WithParamInterface<CoverCase> {
protected:
    // A panel on a canvas of its own, drawn over (sorting 1) or under (-1) the stick's.
    void AddPanel(Panel p) {
        if (p == Panel::None) return;
        Canvas* c = MakeCanvas("Popup");
        c->sortingOrder = p == Panel::BehindAll ? -1 : 1;
        Vector2 size = p == Panel::OverACorner ? Vector2(100, 100) : Vector2(1080, 1920);
        // Positions count from the canvas centre (540, 960), so the small panel is centred on (50,
        // 50) and spans 0 to 100 both ways. It overlaps the zone but not the ring's centre.
        Vector2 pos = p == Panel::OverACorner ? Vector2(-490, -910) : Vector2(0, 0);  // the zone's bottom-left corner
        Image* panel = MakeImage("Panel", c->gameObject(), pos, size);
        if (p == Panel::OverAllNotBlocking) c->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
        if (p == Panel::OverButNotTakingHits) panel->raycastTarget = false;
    }
};

TEST_P(JoystickCover, KeysAndPadSteerOnlyWhenNothingBlocksTheStick) {
    const CoverCase& c = GetParam();
    AddPanel(c.panel);
    Input::SetKey("right", true);
    Step();
    EXPECT_EQ(stick->IsCovered(), c.covered) << c.name;
    EXPECT_EQ(Input::Steering(), Vector2(c.covered ? 0 : 1, 0)) << c.name;
    // The key is released before the pad is tried, since a held key would win over it and hide the
    // pad's result.
    Input::SetKey("right", false);
    Input::SetGamepadStick(-0.5f, 0);
    Step();
    EXPECT_EQ(Input::Steering(), Vector2(c.covered ? 0 : -0.5f, 0)) << c.name;
}

const CoverCase kCoverCases[] = {
    {"nothing over the stick", Panel::None, false},
    {"a full-screen panel over it", Panel::OverAll, true},
    {"a panel whose group lets the pointer through", Panel::OverAllNotBlocking, false},
    {"a panel drawn under it", Panel::BehindAll, false},
    {"a small panel over a corner of the zone only", Panel::OverACorner, false},
    {"a panel that takes no hits", Panel::OverButNotTakingHits, false},
};
INSTANTIATE_TEST_SUITE_P(Ui, JoystickCover, ::testing::ValuesIn(kCoverCases));

// A screen that opens over a held key brings the car back to rest, and
// closing it gives the key back.
TEST_F(JoystickTest, APanelOpeningOverAHeldKeyStopsTheSteering) {
    Input::SetKey("a", true);
    Step();
    ASSERT_EQ(Input::Steering(), Vector2(-1, 0));
    Canvas* popup = MakeCanvas("Popup");
    popup->sortingOrder = 1;
    MakeImage("Panel", popup->gameObject(), {0, 0}, {1080, 1920});
    Step();
    EXPECT_TRUE(stick->IsCovered());
    EXPECT_EQ(Input::Steering(), Vector2(0, 0));
    // The key is never released in this test, so the return to -1 shows that covering only holds
    // it back while the panel is up.
    popup->gameObject()->SetActive(false);
    Step();
    EXPECT_FALSE(stick->IsCovered());
    EXPECT_EQ(Input::Steering(), Vector2(-1, 0));
}

}  // namespace
}  // namespace ui_test
