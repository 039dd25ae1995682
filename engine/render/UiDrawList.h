#pragma once
// The hand-over between the UI toolkit and the renderer.
//
// Every frame the UI fills one UiDrawList (screen-space quads in draw order)
// and publishes it in the world's UiOverlay service; the renderer draws that
// list after the 3D scene, as it is, with alpha blending and no depth test.
// The renderer knows nothing about canvases or widgets, and the UI knows
// nothing about OpenGL: textures cross the line as CPU-side bitmaps.
//
//   auto& overlay = engine::World::Current()->Service<engine::UiOverlay>();
//   Vector2 screen = overlay.screenSize;        // pixels, set by the renderer
//   overlay.list.Clear();
//   overlay.list.Add(UiQuad::Rect({10, 10}, {200, 40}, Color(1, 0, 0)));
//
// Screen space: pixels of the drawable, origin at the TOP-LEFT corner, x to
// the right, y DOWN (as pointer positions from the window are). UV (0, 0) is
// the top-left texel of a texture's first row in memory.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Math.h"

namespace engine {

// A bitmap the UI made (a glyph atlas, a sprite). Rows top to bottom, tightly
// packed. One channel means coverage: the texel is white with that alpha
// (glyph atlases); four channels are straight (not premultiplied) RGBA.
// Change `pixels`, then bump `version`, and the renderer uploads it again.
struct UiTexture {
    int width = 0;
    int height = 0;
    int channels = 4;  // 1 or 4
    std::vector<uint8_t> pixels;
    uint64_t version = 0;
    bool smooth = true;  // linear filtering; false = nearest (pixel art)
};

// A shared handle to a UiTexture. The renderer keeps a GPU copy while the
// texture lives and frees it once the last handle is gone. Null = no texture:
// the quad is filled with its colour.
using UiTextureHandle = std::shared_ptr<UiTexture>;

inline UiTextureHandle MakeUiTexture(int width, int height, int channels) {
    auto t = std::make_shared<UiTexture>();
    t->width = width;
    t->height = height;
    t->channels = channels;
    t->pixels.assign(static_cast<size_t>(width) * height * channels, 0);
    return t;
}

// A clip rectangle in screen pixels (top-left origin). Width or height below
// zero means "no clip".
struct UiClipRect {
    float x = 0, y = 0, width = -1, height = -1;
    bool Enabled() const { return width >= 0 && height >= 0; }
};

// One textured, tinted quad. Corners go top-left, top-right, bottom-right,
// bottom-left for an axis-aligned rectangle, but any convex quad works (a
// radial fill's wedge is a quad with two equal corners).
struct UiQuad {
    Vector2 corners[4];
    Vector2 uvs[4];
    Color color = Color::White();  // multiplies the texture
    UiTextureHandle texture;       // null: solid colour
    UiClipRect clip;               // pixels outside it are not drawn

    // An axis-aligned rectangle from its top-left `position` and `size` in
    // pixels, with the texture's [uvMin, uvMax] stretched over it.
    static UiQuad Rect(Vector2 position, Vector2 size, Color color, UiTextureHandle texture = nullptr,
                       Vector2 uvMin = {0, 0}, Vector2 uvMax = {1, 1}, UiClipRect clip = {}) {
        UiQuad q;
        q.corners[0] = position;
        q.corners[1] = {position.x + size.x, position.y};
        q.corners[2] = position + size;
        q.corners[3] = {position.x, position.y + size.y};
        q.uvs[0] = uvMin;
        q.uvs[1] = {uvMax.x, uvMin.y};
        q.uvs[2] = uvMax;
        q.uvs[3] = {uvMin.x, uvMax.y};
        q.color = color;
        q.texture = std::move(texture);
        q.clip = clip;
        return q;
    }
};

// The quads of one frame, back to front: later quads draw over earlier ones.
struct UiDrawList {
    std::vector<UiQuad> quads;
    void Clear() { quads.clear(); }
    void Add(UiQuad q) { quads.push_back(std::move(q)); }
};

// The per-world meeting point. The UI writes `list` before the Render stage
// (in LateUpdate or Stage::EndOfFrame); the renderer reads it in
// Stage::Render and also writes `screenSize` there, so the UI's scaler sees
// the drawable size of the last rendered frame. Headless runs keep the
// default size (1280x720) and nothing is drawn.
class UiOverlay : public WorldService {
public:
    explicit UiOverlay(World&) {}
    UiDrawList list;
    // Drawn after `list`, over every canvas: notices the app keeps on screen
    // (NoticeLine.h). Whoever fills it owns it; the UI pass leaves it alone.
    UiDrawList top;
    Vector2 screenSize{1280, 720};  // pixels of the drawable
};

}  // namespace engine
