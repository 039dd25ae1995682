#pragma once
// Automatic layout: groups that place their children, elements that state the
// size they want, and fitters that size a rectangle to its content.
//
// Each element has, per axis, a minimum, a preferred and a flexible size
// (a share of leftover room). They come from a LayoutElement where it sets
// them (-1 = not set), else from the element's own layout group, else from
// its graphic (a text's measured size, a sprite's size), else 0.
//
// A group positions its active children (those without ignoreLayout) from
// its top-left corner inward, after padding: it anchors each child at the
// top-left and writes its anchoredPosition and, for the axes it controls,
// its sizeDelta. Axes it does not control keep the child's own size.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"

namespace engine {

class RectTransform;

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float Horizontal() const { return left + right; }
    float Vertical() const { return top + bottom; }
    static void Reflect(Fields& f) {
        f.Add("left", &RectOffset::left).Add("right", &RectOffset::right).Add("top", &RectOffset::top)
            .Add("bottom", &RectOffset::bottom);
    }
};

// Sizes of an element along one axis (0 = horizontal, 1 = vertical).
struct LayoutSizes {
    float min = 0, preferred = 0, flexible = 0;
};

// Answers sizes for elements during one layout pass (memoised per pass).
using LayoutSizeFn = std::function<LayoutSizes(RectTransform*, int axis)>;

class LayoutElement : public Behaviour {
public:
    bool ignoreLayout = false;  // the parent's group leaves this element alone
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;

    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("ignoreLayout", &LayoutElement::ignoreLayout)
            .Add("minWidth", &LayoutElement::minWidth)
            .Add("minHeight", &LayoutElement::minHeight)
            .Add("preferredWidth", &LayoutElement::preferredWidth)
            .Add("preferredHeight", &LayoutElement::preferredHeight)
            .Add("flexibleWidth", &LayoutElement::flexibleWidth)
            .Add("flexibleHeight", &LayoutElement::flexibleHeight);
    }
};

class LayoutGroup : public Behaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("padding", &LayoutGroup::padding).Add("childAlignment", &LayoutGroup::childAlignment);
    }

    // The group's own sizes along an axis, from its children's.
    virtual LayoutSizes CalcSizes(int axis, const LayoutSizeFn& sizes) = 0;
    // Places the children inside `rect` (this element's rectangle, own space).
    virtual void Arrange(const UiRect& rect, const LayoutSizeFn& sizes) = 0;

    // Active children that take part in layout, in sibling order.
    std::vector<RectTransform*> LayoutChildren() const;

protected:
    // Offset from the top-left inner edge for content `required` wide/high
    // along `axis`, by childAlignment (y measured downwards).
    float StartOffset(const UiRect& rect, int axis, float required) const;
    float AlignmentOnAxis(int axis) const;
    // Anchors the child at the top-left and puts it at `pos` (from the
    // top-left, downwards for y) with `size` along the axis.
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    // The child's current size along an axis inside `rect`.
    static float CurrentSize(RectTransform* child, const UiRect& rect, int axis);
};

// Children in a row (HorizontalLayoutGroup) or a column (VerticalLayoutGroup).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false;   // set the children's widths from their layout sizes
    bool childControlHeight = false;
    bool childForceExpandWidth = true;  // spread leftover room over the children
    bool childForceExpandHeight = true;
    bool reverseArrangement = false;

    static void Reflect(Fields& f) {
        LayoutGroup::Reflect(f);
        f.Add("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
            .Add("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
            .Add("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
            .Add("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
            .Add("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
            .Add("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
    }

    LayoutSizes CalcSizes(int axis, const LayoutSizeFn& sizes) override;
    void Arrange(const UiRect& rect, const LayoutSizeFn& sizes) override;

protected:
    virtual bool IsVertical() const = 0;

private:
    LayoutSizes ChildSizes(RectTransform* child, int axis, const LayoutSizeFn& sizes, const UiRect* rect) const;
    std::vector<RectTransform*> OrderedChildren() const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
protected:
    bool IsVertical() const override { return false; }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
protected:
    bool IsVertical() const override { return true; }
};

// Children in equal cells, row by row (or column by column).
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class StartAxis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;  // where the first child goes
    StartAxis startAxis = StartAxis::Horizontal;  // fill rows first, or columns
    Constraint constraint = Constraint::Flexible;  // Flexible: as many columns as fit the width
    int constraintCount = 2;

    static void Reflect(Fields& f) {
        LayoutGroup::Reflect(f);
        f.Add("cellSize", &GridLayoutGroup::cellSize)
            .Add("spacing", &GridLayoutGroup::spacing)
            .Add("startCorner", &GridLayoutGroup::startCorner)
            .Add("startAxis", &GridLayoutGroup::startAxis)
            .Add("constraint", &GridLayoutGroup::constraint)
            .Add("constraintCount", &GridLayoutGroup::constraintCount);
    }

    LayoutSizes CalcSizes(int axis, const LayoutSizeFn& sizes) override;
    void Arrange(const UiRect& rect, const LayoutSizeFn& sizes) override;
};

// Sizes its own rectangle to its content along the axes it fits.
class ContentSizeFitter : public Behaviour {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("horizontalFit", &ContentSizeFitter::horizontalFit).Add("verticalFit", &ContentSizeFitter::verticalFit);
    }
};

// Keeps its own rectangle at a width/height ratio, as part of the layout pass
// (before the rectangle is placed, so children see the fitted size):
//   None                 leaves the rectangle alone
//   WidthControlsHeight  height = width / aspectRatio
//   HeightControlsWidth  width = height * aspectRatio
//   FitInParent          the largest rectangle of the ratio inside the parent
//   EnvelopeParent       the smallest rectangle of the ratio covering the parent
// The last two anchor the rectangle to the whole parent with no offset, so it
// sits centred for a centred pivot: a 9:16 column in the middle of a
// landscape screen, the whole screen on a 9:16 phone.
class AspectRatioFitter : public Behaviour {
public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1;  // width / height; zero or less fits nothing

    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("aspectMode", &AspectRatioFitter::aspectMode).Add("aspectRatio", &AspectRatioFitter::aspectRatio);
    }

    // Adjusts rt's fields for a parent rectangle of `parentSize` (canvas units).
    void Fit(RectTransform& rt, Vector2 parentSize) const;
};

// The sizes of an element along an axis from its LayoutElement, group or graphic.
// `sizes` answers for its children (groups ask for them).
LayoutSizes ComputeLayoutSizes(RectTransform* rt, int axis, const LayoutSizeFn& sizes);

}  // namespace engine

ENGINE_ENUM_NAMES(engine::GridLayoutGroup::Corner, {{engine::GridLayoutGroup::Corner::UpperLeft, "UpperLeft"},
                                                    {engine::GridLayoutGroup::Corner::UpperRight, "UpperRight"},
                                                    {engine::GridLayoutGroup::Corner::LowerLeft, "LowerLeft"},
                                                    {engine::GridLayoutGroup::Corner::LowerRight, "LowerRight"}});
ENGINE_ENUM_NAMES(engine::GridLayoutGroup::StartAxis, {{engine::GridLayoutGroup::StartAxis::Horizontal, "Horizontal"},
                                                       {engine::GridLayoutGroup::StartAxis::Vertical, "Vertical"}});
ENGINE_ENUM_NAMES(engine::GridLayoutGroup::Constraint,
                  {{engine::GridLayoutGroup::Constraint::Flexible, "Flexible"},
                   {engine::GridLayoutGroup::Constraint::FixedColumnCount, "FixedColumnCount"},
                   {engine::GridLayoutGroup::Constraint::FixedRowCount, "FixedRowCount"}});
ENGINE_ENUM_NAMES(engine::AspectRatioFitter::AspectMode,
                  {{engine::AspectRatioFitter::AspectMode::None, "None"},
                   {engine::AspectRatioFitter::AspectMode::WidthControlsHeight, "WidthControlsHeight"},
                   {engine::AspectRatioFitter::AspectMode::HeightControlsWidth, "HeightControlsWidth"},
                   {engine::AspectRatioFitter::AspectMode::FitInParent, "FitInParent"},
                   {engine::AspectRatioFitter::AspectMode::EnvelopeParent, "EnvelopeParent"}});
ENGINE_ENUM_NAMES(engine::ContentSizeFitter::FitMode,
                  {{engine::ContentSizeFitter::FitMode::Unconstrained, "Unconstrained"},
                   {engine::ContentSizeFitter::FitMode::MinSize, "MinSize"},
                   {engine::ContentSizeFitter::FitMode::PreferredSize, "PreferredSize"}});
