/*
 * Checks where layout groups put and size their children, by building a parent and children,
 * forcing a layout pass and comparing canvas rectangles. The table suite runs row, column and grid
 * setups through one body, each case supplying a function that adds and configures its group. Two
 * separate tests cover a fitter that resizes its own list and a child that opts out of its group.
 * The layout must be forced after every change and before any rectangle is read.
 */
#include "engine/ui/Layout.h"

#include <functional>

#include "UiFixture.h"

namespace ui_test {
namespace {

// Child rectangles as (x, y from the parent's top-left downwards, width, height).
struct GroupCase {
    const char* name;
    Vector2 parentSize;
    std::function<void(GameObject* parent)> configure;  // adds the group and sets it up
    std::vector<Vector2> childSizes;                  // sizeDelta of each child
    // When not empty it needs an entry for each child, because the test indexes it with the
    // child's number.
    std::vector<float> preferredWidths;               // LayoutElement preferred width per child; empty = none
    std::vector<UiRect> expected;
};

class LayoutGroupTable : public UiTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(LayoutGroupTable, PlacesChildren) {
    const GroupCase& c = GetParam();
    SetScreen({1080, 1920});
    Canvas* canvas = MakeCanvas();
    RectTransform* parent = MakeRect("Group", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {100, 100}, c.parentSize);
    c.configure(parent->gameObject());
    std::vector<RectTransform*> children;
    for (size_t i = 0; i < c.childSizes.size(); ++i) {
        auto* child = MakeRect("C" + std::to_string(i), parent->gameObject(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0},
                               c.childSizes[i]);
        if (!c.preferredWidths.empty()) {
            auto* e = child->gameObject()->AddComponent<LayoutElement>();
            // The minimum is half the preferred width, which leaves a range for the squeezed row
            // to shrink within.
            e->minWidth = c.preferredWidths[i] / 2;
            e->preferredWidth = c.preferredWidths[i];
        }
        children.push_back(child);
    }
    ui().ForceLayout();
    UiRect p = CanvasRect(parent);
    for (size_t i = 0; i < children.size(); ++i) {
        UiRect r = CanvasRect(children[i]);
        // Canvas y grows upwards, so the distance from the top is the parent's top edge minus the
        // child's. With a parent at y 100 and height 100, a child at y 145 and height 50 gives 200
        // - 195 = 5.
        UiRect fromTopLeft{r.x - p.x, (p.y + p.height) - (r.y + r.height), r.width, r.height};
        ExpectRect(fromTopLeft, c.expected[i], std::string(c.name) + " child " + std::to_string(i));
    }
}

// Builds a configure function that adds a group of type G and hands it to the given setter. G must
// be named by the caller, since it can't be deduced from a lambda, and it also fixes the type of
// the lambda's auto& parameter. The setter is captured by value because it runs long after the
// table is built.
template <typename G>
std::function<void(GameObject*)> Group(std::function<void(G&)> set) {
    return [set](GameObject* go) { set(*go->AddComponent<G>()); };
}

// Unsqueezed rows add up directly: 5, then 5 + 100 + 10 = 115. Controlled widths start at the
// preferred 100 and split the spare 100 of 400, giving 133.333. In the 250 row the minimums take
// 150, and the other 100 covers two thirds of the 150 up to preferred: 50 + 33.333 = 83.333.
const GroupCase kGroupCases[] = {
    {"row, own sizes, padding and spacing", {400, 100},
     Group<HorizontalLayoutGroup>([](auto& g) {
         g.padding = {5, 0, 5, 0};
         g.spacing = 10;
         g.childForceExpandWidth = g.childForceExpandHeight = false;
     }),
     {{100, 50}, {100, 50}, {100, 50}}, {}, {{5, 5, 100, 50}, {115, 5, 100, 50}, {225, 5, 100, 50}}},
    {"row, controlled widths share the room", {400, 100},
     Group<HorizontalLayoutGroup>([](auto& g) {
         g.childControlWidth = true;
         g.childForceExpandHeight = false;
     }),
     {{10, 50}, {10, 50}, {10, 50}}, {100, 100, 100}, {{0, 0, 133.333f, 50}, {133.333f, 0, 133.333f, 50}, {266.667f, 0, 133.333f, 50}}},
    {"row squeezed between min and preferred", {250, 100},
     Group<HorizontalLayoutGroup>([](auto& g) {
         g.childControlWidth = true;
         g.childForceExpandWidth = g.childForceExpandHeight = false;
     }),
     {{10, 50}, {10, 50}, {10, 50}}, {100, 100, 100}, {{0, 0, 83.333f, 50}, {83.333f, 0, 83.333f, 50}, {166.667f, 0, 83.333f, 50}}},
    {"column centred, no expansion", {300, 300},
     Group<VerticalLayoutGroup>([](auto& g) {
         // The column is 150 high in 300, so it starts 75 down, and a width of 100 is centred at x
         // 100.
         g.childAlignment = TextAnchor::MiddleCenter;
         g.childForceExpandWidth = g.childForceExpandHeight = false;
     }),
     {{100, 50}, {100, 100}}, {}, {{100, 75, 100, 50}, {100, 125, 100, 100}}},
    {"column reversed from the bottom right", {300, 300},
     Group<VerticalLayoutGroup>([](auto& g) {
         g.childAlignment = TextAnchor::LowerRight;
         // Reversal puts the second child first: the 150 high block starts at 150, the second
         // child takes 100, and the first begins at 250.
         g.reverseArrangement = true;
         g.childForceExpandWidth = g.childForceExpandHeight = false;
     }),
     {{100, 50}, {100, 100}}, {}, {{200, 250, 100, 50}, {200, 150, 100, 100}}},
    {"flexible grid wraps at the width", {350, 400},
     Group<GridLayoutGroup>([](auto& g) { g.spacing = {10, 10}; }),
     {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}, {},
     {{0, 0, 100, 100}, {110, 0, 100, 100}, {220, 0, 100, 100}, {0, 110, 100, 100}, {110, 110, 100, 100}}},
    {"two columns from the lower right", {300, 300},
     Group<GridLayoutGroup>([](auto& g) {
         g.cellSize = {100, 50};
         g.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
         g.constraintCount = 2;
         // The start corner sets the filling order, not where the block sits. Three cells make a
         // 200 x 100 block that stays at the parent's top left, filled from its bottom right cell
         // leftwards and then upwards.
         g.startCorner = GridLayoutGroup::Corner::LowerRight;
     }),
     {{1, 1}, {1, 1}, {1, 1}}, {}, {{100, 50, 100, 50}, {0, 50, 100, 50}, {100, 0, 100, 50}}},
};
INSTANTIATE_TEST_SUITE_P(Ui, LayoutGroupTable, ::testing::ValuesIn(kGroupCases));

TEST_F(UiTest, ContentSizeFitterWrapsAColumnAndStaysAnchored) {
    SetScreen({1080, 1920});
    Canvas* canvas = MakeCanvas();
    // Anchor and pivot are both at the top left, so growing from the initial height of 10 extends
    // the list downwards and its top stays at 1920 - 20 = 1900.
    RectTransform* list = MakeRect("List", canvas->gameObject(), {0, 1}, {0, 1}, {0, 1}, {20, -20}, {200, 10});
    auto* g = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    g->padding = {10, 10, 10, 10};
    g->spacing = 5;
    g->childForceExpandHeight = false;
    auto* fit = list->gameObject()->AddComponent<ContentSizeFitter>();
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i) MakeRect("Row", list->gameObject(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 40});
    ui().ForceLayout();
    // 10 + 3*40 + 2*5 + 10; the top edge stays where the pivot holds it.
    ExpectRect(CanvasRect(list), {20, 1900 - 150, 200, 150}, "list");

    // A row switched off leaves the layout and the fitter shrinks.
    list->transform()->GetChild(1)->gameObject()->SetActive(false);
    ui().ForceLayout();
    // Two rows and one gap remain: 10 + 2 * 40 + 5 + 10 = 105.
    EXPECT_NEAR(CanvasRect(list).height, 105, 0.01f);
}

TEST_F(UiTest, IgnoreLayoutKeepsAChildOutOfTheGroup) {
    SetScreen({1080, 1920});
    Canvas* canvas = MakeCanvas();
    RectTransform* row = MakeRect("Row", canvas->gameObject(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 100});
    auto* g = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    g->childForceExpandWidth = g->childForceExpandHeight = false;
    // The badge is made before the item on purpose: if the group counted it, the item would start
    // at x 20 and not at 0. Its centre sits on the row's top right corner (300, 100), hence the
    // expected (290, 90).
    RectTransform* badge = MakeRect("Badge", row->gameObject(), {1, 1}, {1, 1}, {.5f, .5f}, {0, 0}, {20, 20});
    badge->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
    RectTransform* item = MakeRect("Item", row->gameObject(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {50, 50});
    ui().ForceLayout();
    ExpectRect(CanvasRect(badge), {290, 90, 20, 20}, "badge keeps its anchors");
    ExpectRect(CanvasRect(item), {0, 50, 50, 50}, "item is first in the row");
}

}  // namespace
}  // namespace ui_test
