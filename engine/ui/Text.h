#pragma once
// Text: a label drawn from the font's glyph atlas.
//
// Lines break at '\n' and, with horizontalOverflow Wrap, at the rectangle's
// width. With bestFit the size is the largest whole size from minSize to
// maxSize at which the text fits the rectangle (minSize if none fits).
//
// An outline (outlineWidth > 0) draws every glyph again in outlineColor,
// shifted by the width in eight directions, behind all of the text's glyphs:
// a dark rim that keeps a white label readable over a bright 3D scene. Its
// alpha follows the text's own (colour alpha and canvas groups).
#include <memory>
#include <string>

#include "engine/core/TextAnchor.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

// 0, 0.5 or 1 along x (left to right) and y (bottom to top) for an anchor.
Vector2 AnchorFraction(TextAnchor a);

class Text : public Graphic {
public:
    enum class HorizontalOverflow { Wrap, Overflow };
    enum class VerticalOverflow { Truncate, Overflow };

    std::string text;
    std::string font = Font::kDefaultPath;  // path under assets/
    float fontSize = 32;                    // em size, canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
    VerticalOverflow verticalOverflow = VerticalOverflow::Overflow;  // Truncate drops lines that do not fit
    float lineSpacing = 1;                  // multiplies the font's line height
    bool bestFit = false;
    float minSize = 10;
    float maxSize = 60;
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 0;                 // canvas units (reference pixels); 0 = no outline

    Text() { color = Color(0.1f, 0.1f, 0.1f, 1); }

    static void Reflect(Fields& f) {
        Graphic::Reflect(f);
        f.Add("text", &Text::text)
            .Add("font", &Text::font)
            .Add("fontSize", &Text::fontSize)
            .Add("alignment", &Text::alignment)
            .Add("horizontalOverflow", &Text::horizontalOverflow)
            .Add("verticalOverflow", &Text::verticalOverflow)
            .Add("lineSpacing", &Text::lineSpacing)
            .Add("bestFit", &Text::bestFit)
            .Add("minSize", &Text::minSize)
            .Add("maxSize", &Text::maxSize)
            .Add("outlineColor", &Text::outlineColor)
            .Add("outlineWidth", &Text::outlineWidth);
    }

    void Build(const UiRect& rect, const UiBuildContext& ctx, std::vector<UiLocalQuad>& out) override;
    // Width of the widest line unwrapped; height of the lines at widthHint
    // (wrapping text) or unwrapped.
    Vector2 PreferredSize(float widthHint) override;

    // The size the latest Build drew at (fontSize, or the best fit).
    float ResolvedFontSize() const { return resolvedSize_; }
    // State dumps: "text" as drawn, and "pixelSize", the font size in window
    // pixels (the drawn size times the canvas scale of the latest layout).
    void ExposeState(Json& out) const override;
    // The loaded font (the default one if `font` is empty); null when it cannot be read.
    std::shared_ptr<Font> GetFont();
    // Lines for the rectangle's width at a size.
    TextLines Lines(float size, float rectWidth);
    // The best-fit size for a rectangle.
    float FitSize(const UiRect& rect);

private:
    // Inserts the outline's copies of out[first..] before them.
    void AddOutline(std::vector<UiLocalQuad>& out, size_t first) const;
    std::shared_ptr<Font> font_;
    std::string loadedPath_;
    float resolvedSize_ = 0;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::Text::HorizontalOverflow, {{engine::Text::HorizontalOverflow::Wrap, "Wrap"},
                                                     {engine::Text::HorizontalOverflow::Overflow, "Overflow"}});
ENGINE_ENUM_NAMES(engine::Text::VerticalOverflow, {{engine::Text::VerticalOverflow::Truncate, "Truncate"},
                                                   {engine::Text::VerticalOverflow::Overflow, "Overflow"}});
