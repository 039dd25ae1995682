#pragma once
// RectTransform: the rectangle of a UI element, laid out inside its parent's.
//
// It sits beside the object's Transform. The anchors are fractions of the
// parent's rectangle (0,0 = bottom-left, 1,1 = top-right); when the two anchors
// meet, `sizeDelta` is the size, and when they are apart the rectangle
// stretches with the parent and `sizeDelta` is what is added to the span.
// `anchoredPosition` places the pivot relative to the anchors' reference
// point (the anchors' span interpolated by the pivot). All in canvas units
// (reference pixels).
//
// The Transform stays the animation layer on top of the layout: its local
// position (x, y) moves the rectangle by that many canvas units, its local
// scale (x, y) scales it about the pivot, and its rotation about z turns it
// about the pivot. Tweens of position, scale and rotation therefore work on
// UI elements exactly as on 3D objects, without fighting the layout.
//
// The computed rectangle is refreshed by the UI pass of each frame (and by
// UiSystem::ForceLayout); right after a field changes it still reads the old one.
#include "engine/core/Component.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class RectTransform : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};  // canvas units
    Vector2 sizeDelta{100, 100};     // canvas units

    static void Reflect(Fields& f) {
        Component::Reflect(f);
        f.Add("anchorMin", &RectTransform::anchorMin)
            .Add("anchorMax", &RectTransform::anchorMax)
            .Add("pivot", &RectTransform::pivot)
            .Add("anchoredPosition", &RectTransform::anchoredPosition)
            .Add("sizeDelta", &RectTransform::sizeDelta);
    }

    // ---- results of the latest layout ----
    // The rectangle in its own space: the pivot is the origin.
    const UiRect& rect() const { return rect_; }
    // Own space -> canvas space of the root canvas.
    const UiAffine& localToCanvas() const { return toCanvas_; }
    // Corners in canvas space: bottom-left, top-left, top-right, bottom-right.
    void GetCanvasCorners(Vector2 out[4]) const;
    // Whether the latest UI pass placed this rectangle (it is under an active canvas).
    bool IsLaidOut() const { return laidOut_; }
    // Screen pixels per canvas unit of the canvas it was laid out in.
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // The latest layout's bounds in screen points (window pixels, top-left
    // origin, y down, as in a screenshot): x, y of the top-left corner, width,
    // height. Turned or scaled rectangles give their bounding box. False (and
    // nothing written) when not laid out or there is no UI on this world.
    bool GetScreenRect(UiRect& screen) const;
    // State dumps: "screenRect" [x, y, width, height] (null when unknown).
    void ExposeState(Json& out) const override;

    // ---- editing helpers ----
    // Sets the size along one axis for the current anchors (sizeDelta absorbs the anchor span).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // The offsets of the lower-left and upper-right corners from their anchors.
    Vector2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vector2 offsetMax() const { return anchoredPosition + sizeDelta * (Vector2(1, 1) - pivot); }
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Anchors to the parent's whole rectangle with zero offsets.
    void StretchToParent();

    // ---- screen points ----
    // Screen points are window pixels with the origin at the top-left corner
    // and y down, as Camera::WorldToScreenPoint gives them (its x and y).
    //
    // Moves the rectangle, through the Transform's offset (x, y; z is kept),
    // so that its pivot lands on `screen`. Works from the latest layout of the
    // nearest ancestor rectangle, so an element just activated or never laid
    // out can be placed at once; the result reads back right away. False (and
    // nothing moves) when that ancestor has not been laid out, its map cannot
    // be inverted (scaled to nothing), or there is no UI on this world.
    bool SetScreenPosition(Vector2 screen);
    // The pivot's screen point from the current fields and the ancestor's
    // latest layout (a root canvas: its own layout). False when unknown.
    bool GetScreenPosition(Vector2& screen) const;
    // The same, or (0, 0) when unknown.
    Vector2 ScreenPosition() const;

    // Rectangle in the parent's space for a parent rectangle (also the parent's
    // space), before the Transform's animation layer: what the layout computes.
    UiRect RectInParent(const UiRect& parentRect) const;
    // Own space -> parent space: layout placement, then the Transform's offset,
    // rotation about z and scale.
    UiAffine LocalToParent(const UiRect& parentRect) const;

private:
    friend class UiSystem;
    // The nearest ancestor with a rectangle, or null (a root canvas, or an
    // element outside every canvas).
    const RectTransform* ParentRect() const;
    UiRect rect_;
    UiAffine toCanvas_;
    bool laidOut_ = false;
    float pixelsPerUnit_ = 1;
};

}  // namespace engine
