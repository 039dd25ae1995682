/*
 * Turns a string into glyph quads in the rectangle's own space. Build settles the size, breaks the
 * text through Lines, places the lines by the alignment and emits one quad per visible glyph, with
 * outline copies slipped in beneath. Measuring and drawing share the font cached by GetFont, and
 * the size Build leaves in resolvedSize_ is what ExposeState reports.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Vector2 AnchorFraction(TextAnchor a) {
    // Reads the enum as a 3 by 3 grid, row by row from the top left: value 5 is column 2, row 1,
    // giving (1, 0.5).
    int i = static_cast<int>(a);
    return {0.5f * static_cast<float>(i % 3), 1.f - 0.5f * static_cast<float>(i / 3)};
}

std::shared_ptr<Font> Text::GetFont() {
    const std::string& p = font.empty() ? std::string(Font::kDefaultPath) : font;
    // A failed load leaves font_ null, so the next call tries again.
    if (!font_ || loadedPath_ != p) {
        font_ = Font::Load(p);
        loadedPath_ = p;
    }
    return font_;
}

TextLines Text::Lines(float size, float rectWidth) {
    auto f = GetFont();
    if (!f) return {};
    // A wrap width of 0 means no wrapping, so a rectangle without width is raised to 0.001 to keep
    // it wrapping.
    float wrap = horizontalOverflow == HorizontalOverflow::Wrap ? std::max(rectWidth, 1e-3f) : 0.f;
    return BreakLines(*f, text, size, wrap, lineSpacing);
}

float Text::FitSize(const UiRect& rect) {
    // Rounded inwards to stay within the limits: 10.5 to 12.9 searches 11 and 12, while 10.2 to
    // 10.8 holds no whole size and gives minSize.
    int lo = static_cast<int>(std::ceil(minSize)), hi = static_cast<int>(std::floor(maxSize));
    if (hi < lo) return minSize;
    auto fits = [&](int size) {
        TextLines l = Lines(static_cast<float>(size), rect.width);
        return l.widest <= rect.width + 1e-3f && l.Height() <= rect.height + 1e-3f;
    };
    if (!fits(lo)) return static_cast<float>(lo);
    while (lo < hi) {  // largest size that fits
        // Rounded up so the search ends: with lo 10 and hi 11, rounding down would try 10 again
        // and again.
        int mid = (lo + hi + 1) / 2;
        if (fits(mid)) lo = mid;
        else hi = mid - 1;
    }
    return static_cast<float>(lo);
}

Vector2 Text::PreferredSize(float widthHint) {
    auto f = GetFont();
    if (!f) return {0, 0};
    // Measured at fontSize even with bestFit on. The width never depends on the hint, which
    // changes the height alone.
    TextLines unwrapped = BreakLines(*f, text, fontSize, 0, lineSpacing);
    float height = unwrapped.Height();
    if (horizontalOverflow == HorizontalOverflow::Wrap && widthHint > 0) height = Lines(fontSize, widthHint).Height();
    return {unwrapped.widest, height};
}

void Text::Build(const UiRect& rect, const UiBuildContext& ctx, std::vector<UiLocalQuad>& out) {
    auto f = GetFont();
    if (!f || text.empty()) return;
    float size = bestFit ? FitSize(rect) : fontSize;
    resolvedSize_ = size;
    TextLines lines = Lines(size, rect.width);
    if (lines.lines.empty()) return;

    Vector2 frac = AnchorFraction(alignment);
    float blockHeight = lines.Height();
    // The block's top edge; the first baseline is one ascent below it.
    float top = rect.y + rect.height - (rect.height - blockHeight) * (1.f - frac.y);
    float ascent = f->Ascent(size);
    float extra = lines.lineHeight - f->LineHeight(size);  // spacing beyond the font's own
    // Glyph bitmaps come in whole pixel sizes, at least 1. Size 32 at 1.5 pixels per unit uses
    // 48-pixel glyphs, and toUnits of 2/3 brings them back to canvas units.
    int pixelSize = std::max(1, static_cast<int>(std::lround(size * ctx.pixelsPerUnit)));
    float toUnits = size / static_cast<float>(pixelSize);  // bitmap pixels -> canvas units

    const size_t first = out.size();
    for (size_t li = 0; li < lines.lines.size(); ++li) {
        const auto& line = lines.lines[li];
        // Half of the extra spacing goes above the first line, so the text stays centred in its
        // block.
        float baseline = top - ascent - extra * 0.5f - lines.lineHeight * static_cast<float>(li);
        // The first line is kept even when it is too tall. Later lines lie lower still, so the
        // loop can stop here.
        if (verticalOverflow == VerticalOverflow::Truncate && li > 0 &&
            baseline - f->Descent(size) < rect.y - 1e-3f)
            break;
        float pen = rect.x + (rect.width - line.width) * frac.x;
        for (size_t i = line.begin; i < line.end; ++i) {
            uint32_t cp = lines.codepoints[i];
            if (i > line.begin) pen += f->Kerning(lines.codepoints[i - 1], cp, size);
            const Font::Glyph& g = f->GetGlyph(cp, pixelSize);
            if (!g.empty) {
                // Glyph boxes run y down from the baseline, so y1 gives the lower edge.
                Vector2 lo{pen + g.x0 * toUnits, baseline - g.y1 * toUnits};
                Vector2 hi{pen + g.x1 * toUnits, baseline - g.y0 * toUnits};
                out.push_back(MakeLocalQuad(lo, hi, g.uv0, g.uv1, color, f->Atlas()));
            }
            pen += f->Advance(cp, size);
        }
    }
    if (outlineWidth > 0 && out.size() > first) AddOutline(out, first);
}

void Text::AddOutline(std::vector<UiLocalQuad>& out, size_t first) const {
    // Eight shifted copies of every glyph, all before the first glyph so no
    // rim covers a neighbouring letter. Diagonals are shortened to keep the
    // rim round rather than square.
    const float d = outlineWidth, k = outlineWidth * 0.7071f;
    const Vector2 offsets[8] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}, {k, k}, {-k, k}, {k, -k}, {-k, -k}};
    const size_t glyphs = out.size() - first;
    // Built apart because the loop still reads the glyphs in `out`, which the insertion then moves
    // back.
    std::vector<UiLocalQuad> rim;
    rim.reserve(glyphs * 8);
    Color c = outlineColor;
    c.a *= color.a;
    for (const Vector2& o : offsets)
        for (size_t i = first; i < first + glyphs; ++i) {
            UiLocalQuad q = out[i];
            for (Vector2& p : q.corners) p += o;
            q.color = c;
            rim.push_back(std::move(q));
        }
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(first), std::make_move_iterator(rim.begin()),
               std::make_move_iterator(rim.end()));
}

void Text::ExposeState(Json& out) const {
    out["text"] = text;
    // Zero until Build has first settled a size.
    float size = resolvedSize_ > 0 ? resolvedSize_ : fontSize;
    const auto* rt = GetComponent<RectTransform>();
    float scale = rt && rt->IsLaidOut() ? rt->pixelsPerUnit() : 1.f;
    out["pixelSize"] = size * scale;
}

}  // namespace engine
