#pragma once
// Image: a tinted rectangle, optionally showing a sprite, drawn whole, as a
// nine-slice, or filled to a fraction.
//
// Filled images show `fillAmount` (0..1) of themselves:
//   Horizontal  from the left (fillOrigin 0) or the right (1)
//   Vertical    from the bottom (0) or the top (1)
//   Radial360   a sweep about the centre starting at the bottom (0), right (1),
//               top (2) or left (3), clockwise unless fillClockwise is false
// Hits are not affected by the fill: the whole rectangle takes the pointer.
#include <string>

#include "engine/reflect/Assets.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A picture for images: a PNG under assets/ (or a region of one) with the
// border widths a nine-slice keeps unstretched.
class Sprite : public Asset {
public:
    std::string texture;            // PNG path relative to assets/
    Vector4 region{0, 0, 0, 0};     // x, y (from the top-left), width, height in pixels; zero size = whole
    Vector4 border{0, 0, 0, 0};     // left, bottom, right, top in pixels
    float pixelsPerUnit = 100;      // at 100 one pixel of border is one canvas unit
    bool smooth = true;             // linear filtering; false keeps pixel art sharp

    static void Reflect(Fields& f) {
        Asset::Reflect(f);
        f.Add("texture", &Sprite::texture)
            .Add("region", &Sprite::region)
            .Add("border", &Sprite::border)
            .Add("pixelsPerUnit", &Sprite::pixelsPerUnit)
            .Add("smooth", &Sprite::smooth);
    }

    // The decoded picture, loaded on first use; null (and an error logged once)
    // when the file is missing or not an image.
    UiTextureHandle Texture();
    // Uses a bitmap made in code instead of a file.
    void SetTexture(UiTextureHandle t) { texture_ = std::move(t); loaded_ = true; }
    // Pixel size of the region (or of the whole texture).
    Vector2 PixelSize();
    // UV corners of the region: top-left and bottom-right.
    void RegionUv(Vector2& uvTopLeft, Vector2& uvBottomRight);

private:
    UiTextureHandle texture_;
    bool loaded_ = false;
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    Ref<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;  // 0..1
    bool fillClockwise = true;
    bool fillCenter = true;       // sliced: draw the middle
    bool preserveAspect = false;  // simple and filled: fit the sprite's aspect inside the rectangle

    static void Reflect(Fields& f) {
        Graphic::Reflect(f);
        f.Add("sprite", &Image::sprite)
            .Add("type", &Image::type)
            .Add("fillMethod", &Image::fillMethod)
            .Add("fillOrigin", &Image::fillOrigin)
            .Add("fillAmount", &Image::fillAmount)
            .Add("fillClockwise", &Image::fillClockwise)
            .Add("fillCenter", &Image::fillCenter)
            .Add("preserveAspect", &Image::preserveAspect);
    }

    void Build(const UiRect& rect, const UiBuildContext& ctx, std::vector<UiLocalQuad>& out) override;
    Vector2 PreferredSize(float widthHint) override;  // the sprite's size, if any

private:
    void BuildSliced(const UiRect& rect, UiTextureHandle tex, Vector2 uv0, Vector2 uv1, std::vector<UiLocalQuad>& out);
    void BuildFilled(const UiRect& rect, UiTextureHandle tex, Vector2 uv0, Vector2 uv1, std::vector<UiLocalQuad>& out);
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::Image::Type, {{engine::Image::Type::Simple, "Simple"},
                                        {engine::Image::Type::Sliced, "Sliced"},
                                        {engine::Image::Type::Filled, "Filled"}});
ENGINE_ENUM_NAMES(engine::Image::FillMethod, {{engine::Image::FillMethod::Horizontal, "Horizontal"},
                                              {engine::Image::FillMethod::Vertical, "Vertical"},
                                              {engine::Image::FillMethod::Radial360, "Radial360"}});
