/*
 * Checks which object receives each pointer event, and in what order, by simulating presses, moves
 * and releases and reading a journal of what arrived. Each test lays images on one full-screen
 * canvas, has the Recorder watch some of them, then sets Input and calls Step for the UI to deal
 * with it. Since hover events are journalled too, tests either clear the journal or filter it by
 * kind before comparing. The cases cover stacking order, canvas groups, bubbling, masks, drags,
 * hover and handlers that throw.
 */
#include "engine/ui/PointerEvents.h"

#include "UiFixture.h"
#include "engine/ui/Mask.h"

namespace ui_test {
namespace {

// Writes every event it gets into a shared journal as "Name:Event".
struct Recorder {
    std::vector<std::string> journal;
    // Adds a trigger with a handler for each of the eight events. The handlers hold a pointer to
    // this Recorder, so it must stay in place for as long as they can fire. The object's name is
    // copied now, so a later rename would not show in the journal.
    void Watch(GameObject* go) {
        auto* t = go->AddComponent<EventTrigger>();
        std::string n = go->name();
        // The label is kept as a bare pointer, which works because the callers below pass string
        // literals.
        auto add = [this, n](Event<const PointerEventData&>& ev, const char* what) {
            ev.Add([this, n, what](const PointerEventData&) { journal.push_back(n + ":" + what); });
        };
        add(t->pointerDown, "Down");
        add(t->pointerUp, "Up");
        add(t->pointerClick, "Click");
        add(t->beginDrag, "BeginDrag");
        add(t->drag, "Drag");
        add(t->endDrag, "EndDrag");
        add(t->pointerEnter, "Enter");
        add(t->pointerExit, "Exit");
    }
    // Only the events of one kind, in order.
    std::vector<std::string> Only(const std::string& what) const {
        std::vector<std::string> out;
        for (auto& j : journal)
            if (j.size() > what.size() && j.compare(j.size() - what.size(), what.size(), what) == 0) out.push_back(j);
        return out;
    }
};

class PointerTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SetScreen({1080, 1920});
        canvas = MakeCanvas();
    }
    // Press and release share one position, so no drag can start and the result is a click on
    // whatever takes it.
    void Tap(Vector2 screen) {
        Input::SetPointer(true, screen);
        Step();
        Input::SetPointer(false, screen);
        Step();
    }
    Canvas* canvas = nullptr;
    Recorder rec;
    // The middle of the 1080 x 1920 screen, where an image made at (0, 0) is centred.
    const Vector2 centre{540, 960};
};

// A full-screen back panel and a button over its centre, the button under a group.
struct GroupCase {
    const char* name;
    bool interactable, blocksRaycasts;
    const char* expectedClick;  // "" = nobody
    bool overUi;
};

class GroupRouting : public PointerTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupRouting, ButtonUnderAGroup) {
    const GroupCase& c = GetParam();
    Image* back = MakeImage("Back", canvas->gameObject(), {0, 0}, {1080, 1920});
    // Anchored to all four corners with no extra size, the group fills the canvas. Being made
    // after the back panel, it puts the button on top.
    auto* groupRt = MakeRect("Group", canvas->gameObject(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    auto* group = groupRt->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = c.interactable;
    group->blocksRaycasts = c.blocksRaycasts;
    Image* button = MakeImage("Button", groupRt->gameObject(), {0, 0}, {200, 100});
    rec.Watch(back->gameObject());
    rec.Watch(button->gameObject());

    // A move without a press comes first, so the over-UI answer is checked for plain hovering.
    Input::SetPointerPosition(centre);
    Step();
    EXPECT_EQ(UiSystem::IsPointerOverUI(), c.overUi) << c.name;
    Tap(centre);
    std::vector<std::string> clicks = rec.Only(":Click");
    // When nobody should be clicked the whole journal must be empty, not just its clicks: the
    // swallowed case allows no Enter or Down on the button or on the panel behind.
    if (*c.expectedClick) EXPECT_EQ(clicks, std::vector<std::string>{std::string(c.expectedClick) + ":Click"}) << c.name;
    else EXPECT_TRUE(rec.journal.empty()) << c.name << ": " << (rec.journal.empty() ? "" : rec.journal.front());
}

// The two flags act separately. Blocking decides whether the button is hit at all, and
// interactable decides whether a hit on it has any effect. That is why a group that blocks but
// isn't interactable stops the click without passing it on.
const GroupCase kGroupCases[] = {
    {"plain group: the button on top takes it", true, true, "Button", true},
    {"not blocking: passes to the panel behind", true, false, "Back", true},
    {"not interactable but blocking: swallowed", false, true, "", true},
    {"neither: passes to the panel behind", false, false, "Back", true},
};
INSTANTIATE_TEST_SUITE_P(Ui, GroupRouting, ::testing::ValuesIn(kGroupCases));

TEST_F(PointerTest, TopmostWinsByHierarchyThenBySortingOrder) {
    Image* a = MakeImage("A", canvas->gameObject(), {0, 0}, {300, 300});
    // A spans x 390 to 690 and B 440 to 740, so the centre at 540 lies on both and the order alone
    // decides.
    Image* b = MakeImage("B", canvas->gameObject(), {50, 0}, {300, 300});  // later sibling, drawn over A
    rec.Watch(a->gameObject());
    rec.Watch(b->gameObject());
    Tap(centre);
    EXPECT_EQ(rec.Only(":Click"), std::vector<std::string>{"B:Click"});

    // A nested canvas that sorts itself above brings A to the top.
    auto* nested = a->gameObject()->AddComponent<Canvas>();
    nested->overrideSorting = true;
    nested->sortingOrder = 5;
    rec.journal.clear();
    Tap(centre);
    EXPECT_EQ(rec.Only(":Click"), std::vector<std::string>{"A:Click"});

    // Outside B's reach only A is there.
    rec.journal.clear();
    // With the nested canvas off, A no longer sorts above B. The tap at x 420 still finds A
    // because B starts at 440.
    nested->SetEnabled(false);
    Tap({540 - 120, 960});
    EXPECT_EQ(rec.Only(":Click"), std::vector<std::string>{"A:Click"});
}

TEST_F(PointerTest, EventsBubbleToTheNearestParentWithAHandler) {
    Image* card = MakeImage("Card", canvas->gameObject(), {0, 0}, {400, 400});
    Image* icon = MakeImage("Icon", card->gameObject(), {0, 0}, {100, 100});
    rec.Watch(card->gameObject());
    Tap(centre);  // on the icon, which has no handler
    EXPECT_EQ(rec.Only(":Click"), std::vector<std::string>{"Card:Click"});
    // Now the icon isn't hit at all and the card takes the tap directly. The outcome matches the
    // bubbled one, though the route differs.
    icon->raycastTarget = false;
    rec.journal.clear();
    Tap(centre);
    EXPECT_EQ(rec.Only(":Click"), std::vector<std::string>{"Card:Click"});
}

TEST_F(PointerTest, MaskedChildrenTakeNoHitsOutsideTheMask) {
    Image* view = MakeImage("View", canvas->gameObject(), {0, 0}, {200, 200});
    view->gameObject()->AddComponent<Mask>();
    // The view covers x 440 to 640 and the item 590 to 790. The tap at 690 is on the item's hidden
    // part, and the one at 630 is where both overlap.
    Image* item = MakeImage("Item", view->gameObject(), {150, 0}, {200, 100});  // sticks out to the right
    rec.Watch(item->gameObject());
    Tap({540 + 150, 960});  // on the item, outside the mask
    EXPECT_TRUE(rec.Only(":Click").empty());
    Tap({540 + 90, 960});   // on the item, inside the mask
    EXPECT_EQ(rec.Only(":Click"), std::vector<std::string>{"Item:Click"});
}

TEST_F(PointerTest, DragSequence) {
    Image* knob = MakeImage("Knob", canvas->gameObject(), {0, 0}, {300, 300});
    rec.Watch(knob->gameObject());
    Input::SetPointerPosition(centre);
    Step();
    // Drops the Enter from the hover, so the journal below starts at the press.
    rec.journal.clear();
    Input::SetPointer(true, centre);
    Step();
    Input::SetPointerPosition(centre + Vector2(4, 0));  // under the threshold: still a press
    Step();
    EXPECT_EQ(rec.journal, (std::vector<std::string>{"Knob:Down"}));
    Input::SetPointerPosition(centre + Vector2(30, 0));
    Step();
    Step();  // no movement: no drag event
    Input::SetPointerPosition(centre + Vector2(60, 10));
    Step();
    Input::SetPointer(false, centre + Vector2(60, 10));
    Step();
    // The step that crosses the threshold gives BeginDrag and the first Drag together, and the
    // later move gives the second. Up comes before EndDrag.
    EXPECT_EQ(rec.journal, (std::vector<std::string>{"Knob:Down", "Knob:BeginDrag", "Knob:Drag", "Knob:Drag", "Knob:Up",
                                                     "Knob:EndDrag"}));
    // A drag is not a click, and the gesture ended.
    EXPECT_FALSE(ui().Pointer().dragging);
}

TEST_F(PointerTest, ReleasingElsewhereCancelsTheClickButNotTheUp) {
    Image* a = MakeImage("A", canvas->gameObject(), {-300, 0}, {200, 200});
    Image* b = MakeImage("B", canvas->gameObject(), {300, 0}, {200, 200});
    rec.Watch(a->gameObject());
    rec.Watch(b->gameObject());
    Input::SetPointerPosition({240, 960});
    Step();
    Input::SetPointer(true, {240, 960});
    Step();
    // One call both moves and releases, from A's centre to B's. Up still goes to A, the object
    // that was pressed, while hover goes by the position and enters B.
    Input::SetPointer(false, {840, 960});  // the press moved far: a drag began, and it ends over B
    Step();
    EXPECT_TRUE(rec.Only(":Click").empty());
    EXPECT_EQ(rec.Only(":Up"), std::vector<std::string>{"A:Up"});
    // Hover followed the pointer.
    EXPECT_EQ(rec.Only(":Enter"), (std::vector<std::string>{"A:Enter", "B:Enter"}));
    EXPECT_EQ(rec.Only(":Exit"), std::vector<std::string>{"A:Exit"});
}

TEST_F(PointerTest, PressAndReleaseBetweenTwoFramesIsStillAClick) {
    Image* a = MakeImage("A", canvas->gameObject(), {0, 0}, {200, 200});
    rec.Watch(a->gameObject());
    // Both calls come before a single Step, so the input has to remember the press even though the
    // button is already up when the frame looks at it.
    Input::SetPointer(true, centre);
    Input::SetPointer(false, centre);
    Step();
    EXPECT_EQ(rec.Only(":Click"), std::vector<std::string>{"A:Click"});
}

TEST_F(PointerTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    Image* a = MakeImage("A", canvas->gameObject(), {0, 0}, {200, 200});
    auto* bad = a->gameObject()->AddComponent<EventTrigger>();
    // This trigger is added before the recorder's on the same object, so its exception must not
    // keep the click from the second one.
    bad->pointerClick.Add([](const PointerEventData&) { throw std::runtime_error("boom"); });
    rec.Watch(a->gameObject());
    Tap(centre);
    EXPECT_EQ(rec.Only(":Click"), std::vector<std::string>{"A:Click"});
    EXPECT_TRUE(log.ContainsSubstring("boom"));
}

TEST_F(PointerTest, NothingHitOutsideTheUi) {
    MakeImage("A", canvas->gameObject(), {0, 0}, {200, 200});
    Input::SetPointerPosition({10, 10});
    Step();
    EXPECT_FALSE(UiSystem::IsPointerOverUI());
    // The centre lies on the image, so only switching the canvas off can make this second check
    // false.
    canvas->gameObject()->SetActive(false);
    Input::SetPointerPosition(centre);
    Step();
    EXPECT_FALSE(UiSystem::IsPointerOverUI());
}

}  // namespace
}  // namespace ui_test
