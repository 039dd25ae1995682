/*
 * Checks that Enter or Space acts as a tap on the button marked as default, and that it has no
 * effect where a tap could not reach that button. The fixture builds a menu canvas with a centred
 * "Play" button and records pointer events in a journal. The parameterised cases then put
 * something over the menu or lock it, press Enter and compare the whole journal.
 */
#include "engine/ui/DefaultButton.h"

#include "UiFixture.h"
#include "engine/ui/PointerEvents.h"

namespace ui_test {
namespace {

// A menu with a "Play" button marked as its default, and what Enter or Space does to it.
class DefaultButtonTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SetScreen({1080, 1920});
        menu = MakeCanvas("Menu");
        play = Button("Play", menu, {0, 0});
    }
    // Builds a button whose events are added to the journal as "name:Event". The handlers copy
    // name, since the parameter is gone by the time they run. Passing false for isDefault gives
    // the same button without the marker.
    GameObject* Button(const std::string& name, Canvas* on, Vector2 pos, bool isDefault = true) {
        GameObject* b = MakeImage(name, on->gameObject(), pos, {300, 120})->gameObject();
        auto* trigger = b->AddComponent<EventTrigger>();
        trigger->pointerDown.Add([this, name](const PointerEventData&) { journal.push_back(name + ":Down"); });
        trigger->pointerUp.Add([this, name](const PointerEventData&) { journal.push_back(name + ":Up"); });
        trigger->pointerClick.Add([this, name](const PointerEventData& e) {
            journal.push_back(name + ":Click");
            clickedAt = e.position;
        });
        if (isDefault) b->AddComponent<DefaultButton>();
        return b;
    }
    // One frame sees the key down and the next sees it up, so that a later press counts as a new
    // one.
    void Press(const char* key) {
        Input::SetKey(key, true);
        Step();
        Input::SetKey(key, false);
        Step();
    }
    using J = std::vector<std::string>;
    Canvas* menu = nullptr;
    GameObject* play = nullptr;
    J journal;
    Vector2 clickedAt{0, 0};
};

TEST_F(DefaultButtonTest, EnterAndSpaceTapTheDefaultButtonAtItsCentre) {
    Press("return");
    EXPECT_EQ(journal, (J{"Play:Down", "Play:Up", "Play:Click"}));
    // The button sits in the middle of the 1080x1920 screen, so the tap lands at 540, 960.
    EXPECT_NEAR(clickedAt.x, 540, 1e-3f);
    EXPECT_NEAR(clickedAt.y, 960, 1e-3f);
    journal.clear();
    Press("space");
    EXPECT_EQ(journal, (J{"Play:Down", "Play:Up", "Play:Click"}));
    journal.clear();
    Input::SetKey("x", true);  // other keys do nothing
    Step();
    EXPECT_TRUE(journal.empty());
}

enum class Over { CoveringPanel, CoveringButton, SmallToastElsewhere, HiddenPopupWithDefault, PopupWithDefault, LockedMenu, PointerHeld, NoMarker };

struct SubmitCase {
    const char* name;
    Over over;
    std::vector<std::string> expected;
};

class DefaultButtonCases : public DefaultButtonTest, public ::testing::WithParamInterface<SubmitCase> {};

TEST_P(DefaultButtonCases, PressesOnlyWhatATapWouldPress) {
    const SubmitCase& c = GetParam();
    Canvas* popup = nullptr;
    // These three cases change the menu or the input and leave popup null, so their branches below
    // must not use it. The others get a canvas sorted above the menu.
    if (c.over != Over::LockedMenu && c.over != Over::PointerHeld && c.over != Over::NoMarker) {
        popup = MakeCanvas("Popup");
        popup->sortingOrder = 1;
    }
    switch (c.over) {
        case Over::CoveringPanel: MakeImage("Panel", popup->gameObject(), {0, 0}, {1080, 1920}); break;
        // It lies exactly where the tap on "Play" would land but has no marker, so the expected
        // journal is empty for both buttons.
        case Over::CoveringButton: Button("Close", popup, {0, 0}, false); break;
        // The toast spans 750 to 850 above the centre, clear of the button's -60 to 60.
        case Over::SmallToastElsewhere: MakeImage("Toast", popup->gameObject(), {0, 800}, {600, 100}); break;
        case Over::HiddenPopupWithDefault:
            Button("Ok", popup, {0, -400});
            popup->gameObject()->AddComponent<CanvasGroup>()->alpha = 0;
            break;
        // At 400 below the centre "Ok" does not cover "Play", so it wins by the canvas order, not
        // by being in the way.
        case Over::PopupWithDefault: Button("Ok", popup, {0, -400}); break;
        case Over::LockedMenu: menu->gameObject()->AddComponent<CanvasGroup>()->interactable = false; break;
        // The finger is held in a corner, away from the button: any held pointer position blocks
        // the key here, not just one on "Play".
        case Over::PointerHeld: Input::SetPointer(true, {10, 10}); break;
        case Over::NoMarker: play->GetComponent<DefaultButton>()->SetEnabled(false); break;
    }
    // A frame passes with the case in place before the key goes down.
    Step();
    Press("return");
    EXPECT_EQ(journal, c.expected) << c.name;
}

const SubmitCase kSubmitCases[] = {
    {"a full-screen panel over the menu swallows it", Over::CoveringPanel, {}},
    {"a plain button over it is not pressed either", Over::CoveringButton, {}},
    {"a toast elsewhere on a higher canvas lets it through", Over::SmallToastElsewhere,
     {"Play:Down", "Play:Up", "Play:Click"}},
    {"an invisible popup's default is passed over", Over::HiddenPopupWithDefault,
     {"Play:Down", "Play:Up", "Play:Click"}},
    {"the top canvas's default wins", Over::PopupWithDefault, {"Ok:Down", "Ok:Up", "Ok:Click"}},
    {"a non-interactable menu is not pressed", Over::LockedMenu, {}},
    {"not while a finger is down", Over::PointerHeld, {}},
    {"no marked button, nothing pressed", Over::NoMarker, {}},
};
INSTANTIATE_TEST_SUITE_P(Ui, DefaultButtonCases, ::testing::ValuesIn(kSubmitCases));

}  // namespace
}  // namespace ui_test
