#pragma once
// Graphic: something a UI rectangle draws (an image, a text), and the target
// the pointer hits.
//
// A graphic builds its quads in its rectangle's own space (canvas units, y up,
// origin at the pivot); the UI pass maps them to the screen, applies the
// canvas groups' alpha and the masks' clip, and hands them to the renderer.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

// One quad in a rectangle's own space. Corners go top-left, top-right,
// bottom-right, bottom-left; UV (0, 0) is the texture's top-left texel.
struct UiLocalQuad {
    Vector2 corners[4];
    Vector2 uvs[4];
    Color color;
    UiTextureHandle texture;
};

// What a graphic needs to know to build its quads.
struct UiBuildContext {
    float pixelsPerUnit = 1;  // screen pixels per canvas unit, for crisp text
};

class Graphic : public Behaviour {
public:
    Color color = Color::White();
    bool raycastTarget = true;  // whether the pointer can hit it

    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("color", &Graphic::color).Add("raycastTarget", &Graphic::raycastTarget);
    }

    // Appends this graphic's quads for a rectangle `rect` (own space).
    virtual void Build(const UiRect& rect, const UiBuildContext& ctx, std::vector<UiLocalQuad>& out) = 0;
    // The size the graphic would like (canvas units); -1 on an axis that has no preference.
    virtual Vector2 PreferredSize(float /*widthHint*/) { return {-1, -1}; }
};

// An axis-aligned quad from rect min/max and uv min/max (uv y grows downwards).
UiLocalQuad MakeLocalQuad(Vector2 lo, Vector2 hi, Vector2 uvLo, Vector2 uvHi, Color color, UiTextureHandle tex);

}  // namespace engine
