/*
 * Loads TrueType fonts through stb_truetype, measures text with them and breaks it into lines, and
 * draws glyphs on demand into one atlas texture per font. Loaded fonts are shared by path and live
 * in a cache for the rest of the run. A glyph is drawn once for each pixel size and packed left to
 * right on shelves; when the atlas is full it is wiped and filled afresh, which makes earlier
 * texture coordinates stale. Metrics scale straight from the font's own units, so measuring text
 * never touches the atlas.
 */
#include "engine/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/reflect/Assets.h"

namespace engine {

namespace {
constexpr int kAtlasSize = 1024;
constexpr int kMaxPixelSize = 256;  // larger text is drawn from a scaled-up bitmap
}  // namespace

// Never fails: a malformed byte becomes U+FFFD and decoding resumes at the next byte.
std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the number of bytes that follow: 110 one, 1110 two, 11110
        // three. A stray continuation byte matches none of them and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + extra >= s.size())) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits, 0x1F, 0x0F or 0x07. For C3 A9 that leaves
        // 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips the lead byte alone, so the byte that broke the sequence is decoded in its own
            // right: C3 41 gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// The three metrics are in unscaled font units; Scale turns them into pixels.
struct Font::Impl {
    stbtt_fontinfo info;
    int ascent = 0, descent = 0, lineGap = 0;
};

// Defined here because destroying `impl_` needs the complete Impl.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path) {
    static std::map<std::string, std::shared_ptr<Font>> cache;
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    std::shared_ptr<Font> font(new Font());
    try {
        if (!font->Init(Assets::ReadText(path))) {
            Log::ErrorF("Font {}: not a TrueType font", path);
            font = nullptr;
        }
    } catch (const std::exception& e) {
        Log::ErrorF("Font {}: {}", path, e.what());
        font = nullptr;
    }
    cache[path] = font;  // a failure is remembered too, so it is reported once
    return font;
}

bool Font::Init(std::string bytes) {
    // stb_truetype keeps pointing into this data rather than copying it, so the bytes must be in
    // their final place before InitFont and stay unchanged as long as the font lives.
    bytes_ = std::move(bytes);
    impl_ = std::make_unique<Impl>();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes_.data());
    int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&impl_->info, data, offset)) return false;
    stbtt_GetFontVMetrics(&impl_->info, &impl_->ascent, &impl_->descent, &impl_->lineGap);
    atlas_ = MakeUiTexture(kAtlasSize, kAtlasSize, 1);
    atlas_->version = 1;
    return true;
}

// `size` is the height of the em square in pixels, not the distance from ascent to descent.
float Font::Scale(float size) const { return stbtt_ScaleForMappingEmToPixels(&impl_->info, size); }
float Font::Ascent(float size) const { return impl_->ascent * Scale(size); }
// The font stores descent as a negative number below the baseline; callers get a positive
// distance.
float Font::Descent(float size) const { return -impl_->descent * Scale(size); }
float Font::LineHeight(float size) const { return (impl_->ascent - impl_->descent + impl_->lineGap) * Scale(size); }

float Font::Advance(uint32_t cp, float size) const {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(cp), &adv, &lsb);
    return adv * Scale(size);
}

float Font::Kerning(uint32_t left, uint32_t right, float size) const {
    return stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right)) * Scale(size);
}

bool Font::HasGlyph(uint32_t cp) const { return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) != 0; }

// Destroys every cached Glyph, so references from GetGlyph do not survive it. `generation_` counts
// these wipes, while the atlas version also rises with each glyph drawn.
void Font::ClearAtlas() {
    std::fill(atlas_->pixels.begin(), atlas_->pixels.end(), 0);
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    ++generation_;
    ++atlas_->version;
}

const Font::Glyph& Font::GetGlyph(uint32_t cp, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    // The clamped size is at most 256 and fits the low 16 bits, so keys cannot collide: 'A' at 32
    // pixels is 0x410020.
    uint64_t key = (uint64_t(cp) << 16) | uint64_t(pixelSize);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;

    float scale = Scale(static_cast<float>(pixelSize));
    Glyph g;
    stbtt_GetCodepointBitmapBox(&impl_->info, static_cast<int>(cp), scale, scale, &g.x0, &g.y0, &g.x1, &g.y1);
    int w = g.x1 - g.x0, h = g.y1 - g.y0;
    // A glyph without pixels, such as a space, takes no atlas room but is still cached below.
    if (w > 0 && h > 0) {
        const int pad = 1;
        // With shelfX_ at 1000, a glyph 30 wide needs 1031 texels and starts a new shelf, placed
        // below the tallest glyph of the current one.
        if (shelfX_ + w + pad > kAtlasSize) {  // next shelf
            shelfX_ = 0;
            shelfY_ += shelfHeight_ + pad;
            shelfHeight_ = 0;
        }
        // This must come before `dst` is worked out, since clearing moves the shelf position back
        // to the top left corner.
        if (shelfY_ + h + pad > kAtlasSize) {
            Log::Warning("Font: glyph atlas full; clearing it (text this frame may show stale glyphs)");
            ClearAtlas();
        }
        uint8_t* dst = atlas_->pixels.data() + static_cast<size_t>(shelfY_) * kAtlasSize + shelfX_;
        stbtt_MakeCodepointBitmap(&impl_->info, dst, w, h, kAtlasSize, scale, scale, static_cast<int>(cp));
        g.uv0 = {float(shelfX_) / kAtlasSize, float(shelfY_) / kAtlasSize};
        g.uv1 = {float(shelfX_ + w) / kAtlasSize, float(shelfY_ + h) / kAtlasSize};
        g.empty = false;
        shelfX_ += w + pad;
        shelfHeight_ = std::max(shelfHeight_, h);
        ++atlas_->version;
    }
    return glyphs_.emplace(key, g).first->second;
}

// ---- line breaking ----------------------------------------------------------

TextLines BreakLines(const Font& font, std::string_view utf8, float size, float wrapWidth, float lineSpacing) {
    // Each line is a range of indices into `codepoints`. Text is split at newlines first, then
    // each piece is wrapped if `wrapWidth` is above zero.
    TextLines out;
    out.codepoints = DecodeUtf8(utf8);
    out.lineHeight = font.LineHeight(size) * lineSpacing;
    const auto& cps = out.codepoints;

    auto widthOf = [&](size_t b, size_t e) {
        float w = 0;
        for (size_t i = b; i < e; ++i) {
            w += font.Advance(cps[i], size);
            if (i + 1 < e) w += font.Kerning(cps[i], cps[i + 1], size);
        }
        return w;
    };
    auto push = [&](size_t b, size_t e) {
        // Trailing spaces of a wrapped line take no room.
        size_t te = e;
        while (te > b && cps[te - 1] == ' ') --te;
        TextLines::Line l{b, te, widthOf(b, te)};
        out.widest = std::max(out.widest, l.width);
        out.lines.push_back(l);
    };

    size_t lineStart = 0;
    size_t i = 0;
    // Running one step past the end lets the end of the text close the last line like a newline.
    // Empty text gives one empty line, and "a\n" gives two lines.
    while (i <= cps.size()) {
        if (i == cps.size() || cps[i] == '\n') {
            size_t b = lineStart;
            if (wrapWidth > 0) {
                // Greedy wrap inside [b, i).
                while (b < i) {
                    size_t lastBreak = b, j = b;
                    float w = 0;
                    for (; j < i; ++j) {
                        float adv = font.Advance(cps[j], size) + (j > b ? font.Kerning(cps[j - 1], cps[j], size) : 0);
                        // Spaces may overhang the width, and `j > b` puts at least one codepoint
                        // on each line, so the loop always advances. With 10 per character and a
                        // width of 50, "aa bb cc" breaks at the first 'c'; the cut falls after the
                        // second space and `push` trims the line to "aa bb", 50 wide.
                        if (cps[j] != ' ' && w + adv > wrapWidth + 1e-3f && j > b) break;
                        w += adv;
                        if (cps[j] == ' ') lastBreak = j + 1;
                    }
                    if (j >= i) {
                        push(b, i);
                        b = i;
                        break;
                    }
                    size_t cut = lastBreak > b ? lastBreak : j;  // a long word breaks between letters
                    push(b, cut);
                    b = cut;
                    while (b < i && cps[b] == ' ') ++b;
                }
                if (lineStart == i) push(i, i);  // an empty line still takes its height
            } else {
                push(b, i);
            }
            lineStart = i + 1;
        }
        ++i;
    }
    return out;
}

}  // namespace engine
