/*
 * Decodes sprites and turns images into textured quads. A sprite loads its picture the first time
 * the texture is needed and keeps the result, and its size and UV queries build on that. An
 * image's build step fetches the texture and region UVs, then emits one quad, a nine-slice or a
 * partial fill. Positions have y up while texture v grows downwards, so each path flips the
 * vertical axis when it pairs corners with UVs.
 */
#include "engine/ui/Image.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

UiLocalQuad MakeLocalQuad(Vector2 lo, Vector2 hi, Vector2 uvLo, Vector2 uvHi, Color color, UiTextureHandle tex) {
    // uvLo is the top-left texel, so the top edge (hi.y) takes uvLo.y.
    UiLocalQuad q;
    q.corners[0] = {lo.x, hi.y};
    q.corners[1] = {hi.x, hi.y};
    q.corners[2] = {hi.x, lo.y};
    q.corners[3] = {lo.x, lo.y};
    q.uvs[0] = {uvLo.x, uvLo.y};
    q.uvs[1] = {uvHi.x, uvLo.y};
    q.uvs[2] = {uvHi.x, uvHi.y};
    q.uvs[3] = {uvLo.x, uvHi.y};
    q.color = color;
    q.texture = std::move(tex);
    return q;
}

// ---- Sprite -----------------------------------------------------------------

UiTextureHandle Sprite::Texture() {
    if (loaded_) return texture_;
    // Set before the attempt, so a failed load is not retried and its error is logged once; later
    // calls return the null texture_.
    loaded_ = true;
    if (texture.empty()) return nullptr;
    std::string bytes;
    try {
        bytes = Assets::ReadText(texture);
    } catch (const std::exception& e) {
        Log::ErrorF("Sprite {}: {}", path(), e.what());
        return nullptr;
    }
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb_image deliver four channels whatever the file holds, which the copy
    // size below depends on. n only receives the file's own channel count.
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        Log::ErrorF("Sprite {}: {} is not a readable image ({})", path(), texture, stbi_failure_reason());
        return nullptr;
    }
    texture_ = MakeUiTexture(w, h, 4);
    // The decoder's buffer is copied, then released below. Casting w first makes the whole product
    // size_t, so a large picture does not overflow int.
    std::copy(data, data + static_cast<size_t>(w) * h * 4, texture_->pixels.begin());
    texture_->smooth = smooth;
    texture_->version = 1;
    stbi_image_free(data);
    return texture_;
}

Vector2 Sprite::PixelSize() {
    // A region with positive width and height answers without loading the file. Otherwise the
    // texture is loaded, and a failed load reports zero size.
    if (region.z > 0 && region.w > 0) return {region.z, region.w};
    UiTextureHandle t = Texture();
    return t ? Vector2(t->width, t->height) : Vector2(0, 0);
}

void Sprite::RegionUv(Vector2& uvTopLeft, Vector2& uvBottomRight) {
    // The whole texture is the default, kept when the load failed or the region has no area.
    // Example: region (32, 0, 32, 64) of a 128x64 texture gives (0.25, 0) to (0.5, 1).
    uvTopLeft = {0, 0};
    uvBottomRight = {1, 1};
    UiTextureHandle t = Texture();
    if (!t || t->width <= 0 || t->height <= 0 || region.z <= 0 || region.w <= 0) return;
    uvTopLeft = {region.x / t->width, region.y / t->height};
    uvBottomRight = {(region.x + region.z) / t->width, (region.y + region.w) / t->height};
}

// ---- Image ------------------------------------------------------------------

namespace {

// The largest rectangle of the sprite's aspect centred in `rect`.
UiRect FitAspect(const UiRect& rect, Vector2 spriteSize) {
    // An empty sprite or rectangle has no usable aspect; returning early keeps the divisions below
    // away from zero.
    if (spriteSize.x <= 0 || spriteSize.y <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
    float aspect = spriteSize.x / spriteSize.y;
    UiRect r = rect;
    // Example: a square sprite in a 200x100 rectangle has 2 > 1, so the width becomes 100 and x
    // moves in by 50.
    if (rect.width / rect.height > aspect) {
        r.width = rect.height * aspect;
        r.x = rect.x + (rect.width - r.width) * 0.5f;
    } else {
        r.height = rect.width / aspect;
        r.y = rect.y + (rect.height - r.height) * 0.5f;
    }
    return r;
}

// Texture coordinate of a local point, for a rectangle that shows [uv0, uv1].
Vector2 UvAt(const UiRect& rect, Vector2 uv0, Vector2 uv1, Vector2 p) {
    float fx = rect.width > 0 ? (p.x - rect.x) / rect.width : 0;
    // Measured down from the top edge because v grows downwards. An empty axis yields 0 rather
    // than dividing by zero.
    float fy = rect.height > 0 ? (rect.y + rect.height - p.y) / rect.height : 0;
    return {uv0.x + (uv1.x - uv0.x) * fx, uv0.y + (uv1.y - uv0.y) * fy};
}

}  // namespace

Vector2 Image::PreferredSize(float) {
    Sprite* s = sprite.Get();
    if (!s) return {-1, -1};
    Vector2 px = s->PixelSize();
    // 64 pixels at 200 pixels per unit ask for 32 canvas units. The lower bound keeps a zero
    // pixelsPerUnit from dividing by zero.
    return px * (100.f / std::max(s->pixelsPerUnit, 1e-3f));
}

void Image::Build(const UiRect& rect, const UiBuildContext&, std::vector<UiLocalQuad>& out) {
    Sprite* s = sprite.Get();
    UiTextureHandle tex = s ? s->Texture() : nullptr;
    Vector2 uv0{0, 0}, uv1{1, 1};
    if (s) s->RegionUv(uv0, uv1);

    switch (type) {
        case Type::Sliced:
            BuildSliced(rect, tex, uv0, uv1, out);
            return;
        case Type::Filled:
            // The aspect fit comes first, so the fill fraction applies to the fitted rectangle and
            // not to the full one.
            BuildFilled(preserveAspect && s ? FitAspect(rect, s->PixelSize()) : rect, tex, uv0, uv1, out);
            return;
        case Type::Simple:
            break;
    }
    UiRect r = preserveAspect && s ? FitAspect(rect, s->PixelSize()) : rect;
    out.push_back(MakeLocalQuad(r.min(), r.max(), uv0, uv1, color, tex));
}

void Image::BuildSliced(const UiRect& rect, UiTextureHandle tex, Vector2 uv0, Vector2 uv1,
                        std::vector<UiLocalQuad>& out) {
    Sprite* s = sprite.Get();
    Vector4 bpx = s ? s->border : Vector4(0);
    // Without borders there is nothing to keep unstretched, so one quad replaces the nine.
    if (!s || (bpx.x <= 0 && bpx.y <= 0 && bpx.z <= 0 && bpx.w <= 0)) {
        out.push_back(MakeLocalQuad(rect.min(), rect.max(), uv0, uv1, color, tex));
        return;
    }
    Vector2 px = s->PixelSize();
    float unit = 100.f / std::max(s->pixelsPerUnit, 1e-3f);
    // Borders in canvas units: left, bottom, right, top. A rectangle smaller
    // than its borders shrinks them in proportion so they never overlap.
    float l = bpx.x * unit, b = bpx.y * unit, r = bpx.z * unit, t = bpx.w * unit;
    // Borders of 30 and 30 in a width of 40 give k = 2/3, so each becomes 20 and the middle column
    // vanishes.
    if (l + r > rect.width && l + r > 0) {
        float k = rect.width / (l + r);
        l *= k;
        r *= k;
    }
    if (b + t > rect.height && b + t > 0) {
        float k = rect.height / (b + t);
        b *= k;
        t *= k;
    }
    float xs[4] = {rect.x, rect.x + l, rect.x + rect.width - r, rect.x + rect.width};
    float ys[4] = {rect.y, rect.y + b, rect.y + rect.height - t, rect.y + rect.height};  // bottom to top
    Vector2 du = uv1 - uv0;
    // UVs use the unshrunk pixel borders, so a squeezed corner still shows its full border art.
    // Scaling by du keeps them inside the sprite's region.
    float us[4] = {uv0.x, uv0.x + du.x * (px.x > 0 ? bpx.x / px.x : 0), uv1.x - du.x * (px.x > 0 ? bpx.z / px.x : 0), uv1.x};
    // v grows downwards: the bottom row of the rectangle is the texture's last rows.
    float vs[4] = {uv1.y, uv1.y - du.y * (px.y > 0 ? bpx.y / px.y : 0), uv0.y + du.y * (px.y > 0 ? bpx.w / px.y : 0), uv0.y};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !fillCenter) continue;
            // Columns and rows emptied by a zero border or by the shrinking above produce no quad.
            if (xs[col + 1] - xs[col] <= 0 || ys[row + 1] - ys[row] <= 0) continue;
            out.push_back(MakeLocalQuad({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, {us[col], vs[row + 1]},
                                        {us[col + 1], vs[row]}, color, tex));
        }
}

void Image::BuildFilled(const UiRect& rect, UiTextureHandle tex, Vector2 uv0, Vector2 uv1,
                        std::vector<UiLocalQuad>& out) {
    float f = math::Clamp01(fillAmount);
    if (f <= 0) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        Vector2 lo = rect.min(), hi = rect.max();
        if (fillMethod == FillMethod::Horizontal) {
            // Any origin other than 1 fills from the left, or from the bottom in the vertical
            // case.
            if (fillOrigin == 1) lo.x = hi.x - rect.width * f;
            else hi.x = lo.x + rect.width * f;
        } else {
            if (fillOrigin == 1) lo.y = hi.y - rect.height * f;
            else hi.y = lo.y + rect.height * f;
        }
        // UVs are taken against the full rectangle, so the fill crops the picture instead of
        // squeezing it: half from the left shows the left half.
        out.push_back(MakeLocalQuad(lo, hi, UvAt(rect, uv0, uv1, {lo.x, hi.y}), UvAt(rect, uv0, uv1, {hi.x, lo.y}),
                                    color, tex));
        return;
    }

    // Radial: four quadrants about the centre, each sweeping 90 degrees from
    // one axis to the next. Angles are measured in the rectangle's normalised
    // square, so a quarter fill is always one whole quadrant.
    static const Vector2 kStart[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    // The double modulo also wraps negative origins: -1 becomes 3.
    Vector2 a = kStart[((fillOrigin % 4) + 4) % 4];
    Vector2 c = rect.center();
    Vector2 half = rect.size() * 0.5f;
    float sweep = 360.f * f;
    // One quad per quadrant touched. A fill of 0.6 sweeps 216 degrees: two whole quadrants, then
    // one showing 36.
    for (int k = 0; k < 4 && sweep > 90.f * k; ++k) {
        // The quadrant's axes: from A to B, B a quarter turn on in the fill direction.
        Vector2 b = fillClockwise ? Vector2(a.y, -a.x) : Vector2(-a.y, a.x);
        float alpha = std::min(sweep - 90.f * k, 90.f);  // degrees of this quadrant that show
        // Maps quadrant coordinates to the rectangle: (1, 0) is the middle of the edge along a,
        // (1, 1) the corner, (0, 1) the middle of the edge along b.
        auto at = [&](float u, float v) { return c + a * half * u + b * half * v; };
        Vector2 p[4];
        p[0] = c;
        p[1] = at(1, 0);
        if (alpha >= 90.f) {
            p[2] = at(1, 1);
            p[3] = at(0, 1);
        } else if (alpha > 45.f) {
            // Past 45 degrees the sweep line has turned the corner and crosses the far edge: at 60
            // degrees, u = tan(30) = 0.58.
            p[2] = at(1, 1);
            p[3] = at(std::tan((90.f - alpha) * math::Deg2Rad), 1);
        } else {
            // Up to 45 degrees the shape is a triangle, so the last corner repeats to fill the
            // four slots.
            p[2] = at(1, std::tan(alpha * math::Deg2Rad));
            p[3] = p[2];
        }
        UiLocalQuad q;
        for (int i = 0; i < 4; ++i) {
            q.corners[i] = p[i];
            q.uvs[i] = UvAt(rect, uv0, uv1, p[i]);
        }
        q.color = color;
        q.texture = tex;
        out.push_back(std::move(q));
        // The next quadrant starts on the axis where this one ended.
        a = b;
    }
}

}  // namespace engine
