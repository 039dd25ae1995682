/*
 * Works out how much room UI elements want and places the children of layout groups. Sizes are
 * asked for one axis at a time: a group combines its children's answers, which it obtains through
 * the callback it is given, while the grid relies on its fixed cell size instead. Arranging starts
 * from the group's actual rectangle, divides it and writes each child's anchors, size and position
 * through one shared helper that measures from the left and top edges. The aspect fitter
 * separately adjusts a rectangle's own size to hold a ratio.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
bool Live(const Behaviour* b) { return b && b->isActiveAndEnabled(); }

// Returns the first component that is active and enabled, so a disabled one does not hide a live
// one after it.
template <typename T>
T* LiveComponent(const GameObject* go) {
    for (T* c : go->GetComponents<T>())
        if (Live(c)) return c;
    return nullptr;
}
}  // namespace

// A live group takes precedence over a graphic on the same object, whose preference is then not
// consulted. A live LayoutElement overrides either, field by field, with negative values meaning
// unset. Example: a graphic preferring 30 with minWidth 50 ends at min 50 and preferred 50,
// because the last step lifts preferred to min.
LayoutSizes ComputeLayoutSizes(RectTransform* rt, int axis, const LayoutSizeFn& sizes) {
    GameObject* go = rt->gameObject();
    LayoutSizes s;
    if (LayoutGroup* g = LiveComponent<LayoutGroup>(go)) {
        s = g->CalcSizes(axis, sizes);
    } else if (Graphic* gr = LiveComponent<Graphic>(go)) {
        // Wrapped text is measured at the width of the latest layout.
        float width = rt->IsLaidOut() ? rt->rect().width : rt->sizeDelta.x;
        Vector2 p = gr->PreferredSize(width);
        if (p[axis] >= 0) s.preferred = p[axis];
    }
    if (LayoutElement* e = LiveComponent<LayoutElement>(go)) {
        float mn = axis == 0 ? e->minWidth : e->minHeight;
        float pr = axis == 0 ? e->preferredWidth : e->preferredHeight;
        float fl = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        if (mn >= 0) s.min = mn;
        if (pr >= 0) s.preferred = pr;
        if (fl >= 0) s.flexible = fl;
    }
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

// ---- LayoutGroup --------------------------------------------------------------

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    // Collects direct children in hierarchy order. Skipped ones take up neither room nor spacing,
    // and the groups leave their position alone. A disabled LayoutElement cannot exclude its
    // object.
    std::vector<RectTransform*> out;
    for (Transform* t : transform()->children()) {
        GameObject* g = t->gameObject();
        if (!g->activeInHierarchy()) continue;
        auto* rt = g->GetComponent<RectTransform>();
        if (!rt) continue;
        if (LayoutElement* e = LiveComponent<LayoutElement>(g); e && e->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    Vector2 f = AnchorFraction(childAlignment);
    return axis == 0 ? f.x : 1.f - f.y;  // y measured from the top
}

// `required` must exclude the padding, which is added here. Example: width 200, padding 10 on each
// side, required 100, centred: surplus 80, so the start is 10 + 40 = 50. If the content is too
// large the surplus is negative, and the overflow is distributed by the same alignment.
float LayoutGroup::StartOffset(const UiRect& rect, int axis, float required) const {
    float pad = axis == 0 ? padding.Horizontal() : padding.Vertical();
    float start = axis == 0 ? padding.left : padding.top;
    float surplus = rect.size()[axis] - (required + pad);
    return start + surplus * AlignmentOnAxis(axis);
}

// Both anchors collapse onto the parent's left or top edge, so sizeDelta is the size itself and
// whatever anchors the child had on this axis are overwritten. anchoredPosition locates the pivot,
// and y is negated because the parent's space has y up: pos 10, size 40 and pivot 0.5 give -10 -
// 20 = -30.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    child->anchorMin[axis] = child->anchorMax[axis] = axis == 0 ? 0.f : 1.f;
    child->sizeDelta[axis] = size;
    child->anchoredPosition[axis] = axis == 0 ? pos + size * child->pivot.x : -pos - size * (1.f - child->pivot.y);
}

float LayoutGroup::CurrentSize(RectTransform* child, const UiRect& rect, int axis) {
    return child->RectInParent(rect).size()[axis];
}

// ---- horizontal and vertical -------------------------------------------------------

std::vector<RectTransform*> HorizontalOrVerticalLayoutGroup::OrderedChildren() const {
    auto c = LayoutChildren();
    if (reverseArrangement) std::reverse(c.begin(), c.end());
    return c;
}

LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* child, int axis, const LayoutSizeFn& sizes,
                                                        const UiRect* rect) const {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    LayoutSizes s;
    if (control) {
        s = sizes(child, axis);
    } else {
        // Without control the child's own size counts; the group's own rect
        // is not known while sizes are asked for, so sizeDelta stands for it.
        float size = rect ? CurrentSize(child, *rect, axis) : child->sizeDelta[axis];
        // Equal min and preferred stop an uncontrolled child's slot from shrinking when room is
        // short.
        s.min = s.preferred = size;
    }
    // Forced expansion guarantees a share of at least 1 but leaves a larger flexible value as it
    // is.
    if (expand) s.flexible = std::max(s.flexible, 1.f);
    return s;
}

LayoutSizes HorizontalOrVerticalLayoutGroup::CalcSizes(int axis, const LayoutSizeFn& sizes) {
    float pad = axis == 0 ? padding.Horizontal() : padding.Vertical();
    // True on the axis across the stacking direction: a vertical group is across on axis 0 and
    // along on axis 1.
    bool alongOther = IsVertical() != (axis == 1);
    LayoutSizes total{pad, pad, 0};
    auto children = OrderedChildren();
    for (RectTransform* c : children) {
        LayoutSizes s = ChildSizes(c, axis, sizes, nullptr);
        if (alongOther) {
            // Across the stack the children overlap in extent, so the largest one decides; along
            // it they add up.
            total.min = std::max(total.min, s.min + pad);
            total.preferred = std::max(total.preferred, s.preferred + pad);
            total.flexible = std::max(total.flexible, s.flexible);
        } else {
            total.min += s.min + spacing;
            total.preferred += s.preferred + spacing;
            total.flexible += s.flexible;
        }
    }
    // The loop added a gap after every child, so one is taken back. Three children of 20 with
    // spacing 5 and total padding 10 need 10 + 75 - 5 = 80. An empty group asks for its padding
    // only.
    if (!alongOther && !children.empty()) {
        total.min -= spacing;
        total.preferred -= spacing;
    }
    total.preferred = std::max(total.preferred, total.min);
    return total;
}

void HorizontalOrVerticalLayoutGroup::Arrange(const UiRect& rect, const LayoutSizeFn& sizes) {
    auto children = OrderedChildren();
    for (int axis = 0; axis < 2; ++axis) {
        float size = rect.size()[axis];
        bool control = axis == 0 ? childControlWidth : childControlHeight;
        float align = AlignmentOnAxis(axis);
        float pad = axis == 0 ? padding.Horizontal() : padding.Vertical();
        bool alongOther = IsVertical() != (axis == 1);

        if (alongOther) {
            float inner = size - pad;
            for (RectTransform* c : children) {
                LayoutSizes s = ChildSizes(c, axis, sizes, &rect);
                // A child takes the inner room, held at its min from below and at preferred from
                // above unless it is flexible. With 180 inside, min 50 and preferred 100 it gets
                // 100, or 180 when flexible.
                float required = std::clamp(inner, s.min, s.flexible > 0 ? size : s.preferred);
                float start = StartOffset(rect, axis, required);
                if (control) {
                    SetChildAlongAxis(c, axis, start, required);
                } else {
                    float own = CurrentSize(c, rect, axis);
                    // The child keeps its own size and is aligned inside its slot: 100 in a slot
                    // of 180, centred, shifts by 40.
                    SetChildAlongAxis(c, axis, start + (required - own) * align, own);
                }
            }
            continue;
        }

        // The sums mirror CalcSizes, but uncontrolled children are now measured against the real
        // rectangle. The results are kept because the placing loop needs them once the totals are
        // known.
        LayoutSizes total{pad, pad, 0};
        std::vector<LayoutSizes> each;
        for (RectTransform* c : children) {
            each.push_back(ChildSizes(c, axis, sizes, &rect));
            total.min += each.back().min + spacing;
            total.preferred += each.back().preferred + spacing;
            total.flexible += each.back().flexible;
        }
        if (!children.empty()) {
            total.min -= spacing;
            total.preferred -= spacing;
        }
        total.preferred = std::max(total.preferred, total.min);

        float pos = axis == 0 ? padding.left : padding.top;
        float flexMultiplier = 0;
        float surplus = size - total.preferred;
        if (surplus > 0) {
            // With nobody flexible, the whole block moves by the alignment; pad is subtracted
            // because StartOffset adds it again. Otherwise the block starts at the padding and the
            // surplus is shared by weight: 60 over weights 1 and 2 gives 20 and 40.
            if (total.flexible <= 0) pos = StartOffset(rect, axis, total.preferred - pad);
            else flexMultiplier = surplus / total.flexible;
        }
        float minMaxLerp = 0;
        // When room is short, all children sit at the same fraction between min and preferred:
        // totals of 100 and 200 in a size of 150 give 0.5. Below the total min the fraction stays
        // 0 and the content overflows. The test avoids dividing by zero.
        if (total.min != total.preferred) minMaxLerp = math::Clamp01((size - total.min) / (total.preferred - total.min));

        for (size_t i = 0; i < children.size(); ++i) {
            const LayoutSizes& s = each[i];
            float childSize = math::Lerp(s.min, s.preferred, minMaxLerp) + s.flexible * flexMultiplier;
            if (control) {
                SetChildAlongAxis(children[i], axis, pos, childSize);
            } else {
                float own = CurrentSize(children[i], rect, axis);
                SetChildAlongAxis(children[i], axis, pos + (childSize - own) * align, own);
            }
            // Advances by the slot and not by the child's own size, so an uncontrolled child does
            // not shift its later siblings.
            pos += childSize + spacing;
        }
    }
}

// ---- grid ---------------------------------------------------------------------------

LayoutSizes GridLayoutGroup::CalcSizes(int axis, const LayoutSizeFn&) {
    int n = static_cast<int>(LayoutChildren().size());
    int count = std::max(constraintCount, 1);
    LayoutSizes s;
    if (axis == 0) {
        int minCols = 1, prefCols = 1;
        if (constraint == Constraint::FixedColumnCount) {
            minCols = prefCols = count;
        } else if (constraint == Constraint::FixedRowCount) {
            // Integer division rounded up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
            minCols = prefCols = (n + count - 1) / count;
        } else {
            // With no constraint the group can go down to one column but prefers a roughly square
            // grid: 10 children give 4 columns.
            prefCols = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        }
        auto width = [&](int cols) {
            return padding.Horizontal() + (cellSize.x + spacing.x) * static_cast<float>(cols) - spacing.x;
        };
        s.min = width(minCols);
        s.preferred = width(prefCols);
    } else {
        int rows;
        if (constraint == Constraint::FixedColumnCount) {
            rows = (n + count - 1) / count;
        } else if (constraint == Constraint::FixedRowCount) {
            rows = count;
        } else {
            // Rows for the width of the latest layout.
            auto* rt = GetComponent<RectTransform>();
            float width = !rt ? 0.f : rt->IsLaidOut() ? rt->rect().width : rt->sizeDelta.x;
            // One spacing is added to the room because the last column has no gap after it: three
            // cells of 100 with spacing 10 fit in 320, since 330 / 110 = 3. The small tolerance
            // keeps rounding from losing a column that fits exactly.
            int cols = std::max(1, static_cast<int>(std::floor((width - padding.Horizontal() + spacing.x + 0.001f) /
                                                                (cellSize.x + spacing.x))));
            rows = (n + cols - 1) / cols;
        }
        s.min = s.preferred = padding.Vertical() + (cellSize.y + spacing.y) * static_cast<float>(rows) - spacing.y;
    }
    return s;
}

void GridLayoutGroup::Arrange(const UiRect& rect, const LayoutSizeFn&) {
    auto children = LayoutChildren();
    int n = static_cast<int>(children.size());
    // Besides saving work, this keeps the upper bounds of the clamps below at 1 or more.
    if (n == 0) return;
    int count = std::max(constraintCount, 1);
    int cellsX, cellsY;
    auto fit = [](float room, float pad, float cell, float gap) {
        return std::max(1, static_cast<int>(std::floor((room - pad + gap + 0.001f) / (cell + gap))));
    };
    if (constraint == Constraint::FixedColumnCount) {
        cellsX = count;
        cellsY = (n + count - 1) / count;
    } else if (constraint == Constraint::FixedRowCount) {
        cellsY = count;
        cellsX = (n + count - 1) / count;
    } else {
        cellsX = fit(rect.width, padding.Horizontal(), cellSize.x, spacing.x);
        cellsY = fit(rect.height, padding.Vertical(), cellSize.y, spacing.y);
    }

    // perMainAxis is how many cells fill a line before it wraps; actualX and actualY count the
    // cells in use, so alignment centres the occupied block and not the empty capacity. Example: 5
    // children with 3 by 4 cells available, filled along rows, occupy 3 by 2.
    int perMainAxis, actualX, actualY;
    if (startAxis == StartAxis::Horizontal) {
        perMainAxis = cellsX;
        actualX = std::clamp(cellsX, 1, n);
        actualY = std::clamp(cellsY, 1, (n + perMainAxis - 1) / perMainAxis);
    } else {
        perMainAxis = cellsY;
        actualY = std::clamp(cellsY, 1, n);
        actualX = std::clamp(cellsX, 1, (n + perMainAxis - 1) / perMainAxis);
    }
    Vector2 required{actualX * cellSize.x + (actualX - 1) * spacing.x, actualY * cellSize.y + (actualY - 1) * spacing.y};
    Vector2 start{StartOffset(rect, 0, required.x), StartOffset(rect, 1, required.y)};
    bool right = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    bool lower = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;

    for (int i = 0; i < n; ++i) {
        int x, y;
        if (startAxis == StartAxis::Horizontal) {
            x = i % perMainAxis;
            y = i / perMainAxis;
        } else {
            x = i / perMainAxis;
            y = i % perMainAxis;
        }
        // Mirroring the index makes filling begin at the chosen corner, so an incomplete line
        // leaves its gap on the opposite side.
        if (right) x = actualX - 1 - x;
        if (lower) y = actualY - 1 - y;
        // Each child is forced to the cell size, whatever its own sizes say.
        SetChildAlongAxis(children[i], 0, start.x + (cellSize.x + spacing.x) * x, cellSize.x);
        SetChildAlongAxis(children[i], 1, start.y + (cellSize.y + spacing.y) * y, cellSize.y);
    }
}

// ---- AspectRatioFitter ----

void AspectRatioFitter::Fit(RectTransform& rt, Vector2 parentSize) const {
    // Written as a negated comparison so that a NaN ratio is rejected along with zero and negative
    // ones.
    if (aspectMode == AspectMode::None || !(aspectRatio > 0)) return;
    // The part of the size that comes from stretched anchors; the full size is span plus
    // sizeDelta.
    Vector2 span = (rt.anchorMax - rt.anchorMin) * parentSize;
    switch (aspectMode) {
        case AspectMode::WidthControlsHeight:
            // Solves for the sizeDelta that yields the wanted height. With a width of 200, ratio 2
            // and a vertical span of 30, it is 100 - 30 = 70.
            rt.sizeDelta.y = (span.x + rt.sizeDelta.x) / aspectRatio - span.y;
            return;
        case AspectMode::HeightControlsWidth:
            rt.sizeDelta.x = (span.y + rt.sizeDelta.y) * aspectRatio - span.x;
            return;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            // The parent is wider than the ratio when its height limits a fit.
            bool wider = parentSize.x > parentSize.y * aspectRatio;
            // Fitting uses the limiting side and enveloping the other one. For a 300x100 parent
            // and ratio 2, fitting gives 200x100 and enveloping 300x150.
            bool byHeight = aspectMode == AspectMode::FitInParent ? wider : !wider;
            Vector2 size = byHeight ? Vector2(parentSize.y * aspectRatio, parentSize.y)
                                    : Vector2(parentSize.x, parentSize.x / aspectRatio);
            rt.anchorMin = {0, 0};
            rt.anchorMax = {1, 1};
            rt.anchoredPosition = {0, 0};
            // With anchors stretched over the parent, sizeDelta is the difference from its size:
            // (-100, 0) and (0, 50) in that example.
            rt.sizeDelta = size - parentSize;
            return;
        }
        case AspectMode::None: return;
    }
}

}  // namespace engine
