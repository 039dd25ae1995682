#pragma once
// Font: a TrueType font, its metrics and a glyph atlas it rasterises into.
//
// Sizes are the em size in whatever unit the caller lays text out in (canvas
// units for UI text); metrics scale linearly with it and need no atlas, so
// measuring and layout work headless. Glyph bitmaps are rasterised on demand
// at a whole pixel size into one shared single-channel atlas (coverage); the
// atlas is a UiTexture the renderer uploads when its version changes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/UiDrawList.h"

namespace engine {

// Decodes UTF-8; a malformed byte becomes U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view s);

class Font {
public:
    // The font at `path` (relative to assets/), loaded once per process.
    // Null, with an error logged, when the file is missing or not a font.
    static std::shared_ptr<Font> Load(const std::string& path);
    // The font the UI uses when a text names none: fonts/DejaVuSans.ttf.
    static constexpr const char* kDefaultPath = "fonts/DejaVuSans.ttf";

    // Metrics for an em size `size`: ascent above and descent below the
    // baseline (both positive), and the distance between baselines.
    float Ascent(float size) const;
    float Descent(float size) const;
    float LineHeight(float size) const;
    float Advance(uint32_t codepoint, float size) const;
    float Kerning(uint32_t left, uint32_t right, float size) const;
    bool HasGlyph(uint32_t codepoint) const;

    // A glyph's place in the atlas at a pixel size: UVs and the bitmap's
    // offset from the pen position on the baseline, in pixels, y down.
    struct Glyph {
        Vector2 uv0, uv1;  // top-left and bottom-right
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty = true;  // whitespace: nothing to draw
    };
    const Glyph& GetGlyph(uint32_t codepoint, int pixelSize);
    const UiTextureHandle& Atlas() const { return atlas_; }
    // Bumped whenever the atlas was cleared to make room; glyphs fetched
    // before that no longer point at the right texels.
    uint64_t AtlasGeneration() const { return generation_; }

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

private:
    Font() = default;
    bool Init(std::string bytes);
    float Scale(float size) const;
    void ClearAtlas();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string bytes_;
    UiTextureHandle atlas_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    uint64_t generation_ = 0;
};

// Text broken into lines for a size and an optional wrap width.
struct TextLines {
    struct Line {
        size_t begin = 0, end = 0;  // codepoint range, end exclusive, without the break
        float width = 0;
    };
    std::vector<uint32_t> codepoints;
    std::vector<Line> lines;
    float widest = 0;
    float lineHeight = 0;  // baseline to baseline, with the line spacing
    float Height() const { return lines.empty() ? 0 : lineHeight * static_cast<float>(lines.size()); }
};

// Breaks at '\n' and, when wrapWidth > 0, before a word that would pass it
// (a single word wider than the width is broken between letters).
TextLines BreakLines(const Font& font, std::string_view utf8, float size, float wrapWidth, float lineSpacing = 1);

}  // namespace engine
