/*
 * Shows a stored text as a band of quads over everything else, rebuilt from nothing each frame.
 * The constructor registers an end-of-frame system that hands the overlay's screen size and top
 * list to Build. Set only stores the string, so a change appears at the next Build. The font is
 * loaded on the first Build that has text, then kept.
 */
#include "engine/ui/NoticeLine.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"

namespace engine {

NoticeLine::NoticeLine(World& world) : world_(world) {
    // After the UI pass has filled its list, in the same stage.
    system_ = world_.AddSystem(Stage::EndOfFrame, [this] {
        UiOverlay& overlay = world_.Service<UiOverlay>();
        Build(overlay.screenSize, overlay.top);
    });
}

// The system's callback captures this, so it must not outlive the object.
NoticeLine::~NoticeLine() { world_.RemoveSystem(system_); }

void NoticeLine::Set(std::string text) { text_ = std::move(text); }

void NoticeLine::Build(Vector2 screen, UiDrawList& out) {
    // Clearing comes before the empty check, so an emptied text also removes the last notice's
    // quads.
    out.Clear();
    if (text_.empty()) return;
    if (!font_) font_ = Font::Load(Font::kDefaultPath);
    const float pad = std::round(fontSize * 0.5f);
    // An 800 pixel screen at size 20 gives pad 10 and wrap 780; the lower bound keeps the width
    // positive on tiny screens.
    const float wrap = std::max(screen.x - 2 * pad, fontSize);
    TextLines lines;
    if (font_) lines = BreakLines(*font_, text_, fontSize, wrap);
    const float textHeight = font_ ? std::max(lines.Height(), font_->LineHeight(fontSize)) : fontSize;
    out.Add(UiQuad::Rect({0, 0}, {screen.x, textHeight + 2 * pad}, background));
    if (!font_) return;  // the band alone still says something is wrong

    const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize)));
    const float ascent = font_->Ascent(fontSize);
    for (size_t li = 0; li < lines.lines.size(); ++li) {
        const auto& line = lines.lines[li];
        const float baseline = pad + ascent + lines.lineHeight * static_cast<float>(li);  // y down
        float pen = std::round((screen.x - line.width) * 0.5f);
        for (size_t i = line.begin; i < line.end; ++i) {
            const uint32_t cp = lines.codepoints[i];
            // Kerning shifts the pen before the glyph is placed, the advance after it, and empty
            // glyphs still advance.
            if (i > line.begin) pen += font_->Kerning(lines.codepoints[i - 1], cp, fontSize);
            const Font::Glyph& g = font_->GetGlyph(cp, pixelSize);
            if (!g.empty)
                out.Add(UiQuad::Rect({pen + static_cast<float>(g.x0), baseline + static_cast<float>(g.y0)},
                                     {static_cast<float>(g.x1 - g.x0), static_cast<float>(g.y1 - g.y0)}, color,
                                     font_->Atlas(), g.uv0, g.uv1));
            pen += font_->Advance(cp, fontSize);
        }
    }
}

}  // namespace engine
