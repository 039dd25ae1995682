/*
 * Places a rectangle in its parent, on the canvas and on the screen. RectInParent resolves
 * anchors, sizeDelta and pivot; LocalToParent adds the Transform's offset, turn and scale; the
 * parent's localToCanvas() then leads to canvas units. A rectangle's own space has its pivot at
 * the origin, so mapping {0, 0} finds the pivot. Corner and screen-rectangle reads use the stored
 * rect_ and toCanvas_, while the position calls work from the current fields and need a parent
 * that is already laid out.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// The order is lower-left, upper-left, upper-right, lower-right in own space, before any turn.
void RectTransform::GetCanvasCorners(Vector2 out[4]) const {
    out[0] = toCanvas_.Apply(rect_.min());
    out[1] = toCanvas_.Apply({rect_.x, rect_.y + rect_.height});
    out[2] = toCanvas_.Apply(rect_.max());
    out[3] = toCanvas_.Apply({rect_.x + rect_.width, rect_.y});
}

// With stretched anchors over a span of 400 and sizeDelta -20, rect_ is 380 wide; asking for 300
// recovers the 400 and stores -100.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = axis == Axis::Horizontal ? 0 : 1;
    // Without the parent's size the span is unknown; the latest layout's own
    // size minus the old sizeDelta gives it.
    float span = (axis == Axis::Horizontal ? rect_.width : rect_.height) - sizeDelta[i];
    // Coinciding anchors span nothing, so sizeDelta is the size itself and no earlier layout is
    // needed.
    if (anchorMin[i] == anchorMax[i]) span = 0;
    sizeDelta[i] = size - span;
}

// Moves the lower-left corner and keeps the upper-right one. With pivot 0.5 and a delta of 10, the
// width drops by 10 and the pivot moves by 5, so the left edge moves 10 and the right edge stays.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 delta = v - offsetMin();
    sizeDelta -= delta;
    anchoredPosition += delta * (Vector2(1, 1) - pivot);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 delta = v - offsetMax();
    sizeDelta += delta;
    // Weighting by the pivot keeps the lower-left corner where it was.
    anchoredPosition += delta * pivot;
}

void RectTransform::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

// For a parent 200 wide starting at 0, anchors 0.25 and 0.75, sizeDelta 20, pivot 0.5 and
// anchoredPosition 10: lo is 50, hi 150, size 120, pivot at 110, so the rectangle runs from 50 to
// 170.
UiRect RectTransform::RectInParent(const UiRect& parentRect) const {
    Vector2 lo = parentRect.min() + anchorMin * parentRect.size();
    Vector2 hi = parentRect.min() + anchorMax * parentRect.size();
    Vector2 size = (hi - lo) + sizeDelta;
    Vector2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition;
    Vector2 corner = pivotAt - size * pivot;
    return {corner.x, corner.y, size.x, size.y};
}

UiAffine RectTransform::LocalToParent(const UiRect& parentRect) const {
    UiRect r = RectInParent(parentRect);
    Vector2 pivotAt = r.min() + r.size() * pivot;
    const Transform* t = transform();
    Vector3 offset = t->localPosition();
    Vector3 scale = t->localScale();
    // The turn about z: where the rotation sends the x axis.
    Vector3 x = t->localRotation() * Vector3(1, 0, 0);
    // An x axis turned to point along z leaves no direction in the plane, so the angle falls back
    // to 0.
    float degrees = (std::fabs(x.x) + std::fabs(x.y) > 1e-6f) ? std::atan2(x.y, x.x) * math::Rad2Deg : 0.f;
    // The rightmost factor applies first: scale and turn happen about the pivot, then the result
    // moves to its place in the parent.
    return UiAffine::Translate(pivotAt + Vector2(offset.x, offset.y)) * UiAffine::Rotate(degrees) *
           UiAffine::Scale({scale.x, scale.y});
}

// Skips ancestors without a RectTransform; null means this is a root.
const RectTransform* RectTransform::ParentRect() const {
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        if (const auto* rt = t->gameObject()->GetComponent<RectTransform>()) return rt;
    return nullptr;
}

namespace {

// Screen pixels (top-left origin, y down) <-> canvas units (bottom-left
// origin, y up) at `scale` pixels per unit, as the UI pass maps them.
Vector2 ScreenToCanvas(Vector2 screen, float screenHeight, float scale) {
    // At height 600 and scale 2, pixel (100, 200) becomes (50, 200) in canvas units.
    return {screen.x / scale, (screenHeight - screen.y) / scale};
}
Vector2 CanvasToScreen(Vector2 canvas, float screenHeight, float scale) {
    return {canvas.x * scale, screenHeight - canvas.y * scale};
}

}  // namespace

// Moves the pivot to a screen pixel through the Transform's local position, leaving the anchors
// and z alone. A false return means nothing was changed; a root always gets false, having no
// parent to work in.
bool RectTransform::SetScreenPosition(Vector2 screen) {
    const UiSystem* ui = UiSystem::Find();
    const RectTransform* parent = ParentRect();
    if (!ui || !parent || !parent->IsLaidOut() || parent->pixelsPerUnit() <= 0) return false;
    UiAffine inverse;
    if (!parent->localToCanvas().Inverse(inverse)) return false;
    const float scale = parent->pixelsPerUnit();
    const Vector2 inParent = inverse.Apply(ScreenToCanvas(screen, ui->ScreenSize().y, scale));
    // Where the layout alone puts the pivot; the Transform's offset makes up the rest.
    const UiRect laid = RectInParent(parent->rect());
    const Vector2 pivotAt = laid.min() + laid.size() * pivot;
    Transform* t = transform();
    const Vector3 old = t->localPosition();
    t->SetLocalPosition({inParent.x - pivotAt.x, inParent.y - pivotAt.y, old.z});
    // Refresh this rectangle's map so reads before the next UI pass see the move.
    rect_ = {-laid.width * pivot.x, -laid.height * pivot.y, laid.width, laid.height};
    // Must follow SetLocalPosition, since LocalToParent reads the new offset. Only this
    // rectangle's map is renewed, not those of its children.
    toCanvas_ = parent->localToCanvas() * LocalToParent(parent->rect());
    pixelsPerUnit_ = scale;
    return true;
}

bool RectTransform::GetScreenPosition(Vector2& screen) const {
    const UiSystem* ui = UiSystem::Find();
    if (!ui) return false;
    const RectTransform* parent = ParentRect();
    if (!parent) {
        // A root canvas: the UI pass places it over the screen.
        if (!IsLaidOut()) return false;
        screen = CanvasToScreen(toCanvas_.Apply({0, 0}), ui->ScreenSize().y, pixelsPerUnit_);
        return true;
    }
    if (!parent->IsLaidOut() || parent->pixelsPerUnit() <= 0) return false;
    // Built from the current fields rather than toCanvas_, so a change made since the last layout
    // already counts.
    const Vector2 canvas = (parent->localToCanvas() * LocalToParent(parent->rect())).Apply({0, 0});
    screen = CanvasToScreen(canvas, ui->ScreenSize().y, parent->pixelsPerUnit());
    return true;
}

// Failure gives (0, 0), which is also a real screen position; GetScreenPosition tells the two
// apart.
Vector2 RectTransform::ScreenPosition() const {
    Vector2 screen{0, 0};
    GetScreenPosition(screen);
    return screen;
}

bool RectTransform::GetScreenRect(UiRect& screen) const {
    const UiSystem* ui = UiSystem::Find();
    if (!ui || !laidOut_) return false;
    Vector2 corners[4];
    GetCanvasCorners(corners);
    const float height = ui->ScreenSize().y;
    // Flipping y swaps top and bottom and a turn can reorder the corners, so the bounds are taken
    // over all four. A turned rectangle yields the upright box around it.
    Vector2 lo = CanvasToScreen(corners[0], height, pixelsPerUnit_), hi = lo;
    for (const Vector2& c : corners) {
        Vector2 p = CanvasToScreen(c, height, pixelsPerUnit_);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    screen = UiRect::MinMax(lo, hi);
    return true;
}

void RectTransform::ExposeState(Json& out) const {
    UiRect r;
    if (GetScreenRect(r)) out["screenRect"] = Json::array({r.x, r.y, r.width, r.height});
    else out["screenRect"] = nullptr;
}

}  // namespace engine
