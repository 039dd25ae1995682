#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

void RectTransform::GetCanvasCorners(Vector2 out[4]) const {
    out[0] = toCanvas_.Apply(rect_.min());
    out[1] = toCanvas_.Apply({rect_.x, rect_.y + rect_.height});
    out[2] = toCanvas_.Apply(rect_.max());
    out[3] = toCanvas_.Apply({rect_.x + rect_.width, rect_.y});
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = axis == Axis::Horizontal ? 0 : 1;
    // Without the parent's size the span is unknown; the latest layout's own
    // size minus the old sizeDelta gives it.
    float span = (axis == Axis::Horizontal ? rect_.width : rect_.height) - sizeDelta[i];
    if (anchorMin[i] == anchorMax[i]) span = 0;
    sizeDelta[i] = size - span;
}

void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 delta = v - offsetMin();
    sizeDelta -= delta;
    anchoredPosition += delta * (Vector2(1, 1) - pivot);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 delta = v - offsetMax();
    sizeDelta += delta;
    anchoredPosition += delta * pivot;
}

void RectTransform::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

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
    float degrees = (std::fabs(x.x) + std::fabs(x.y) > 1e-6f) ? std::atan2(x.y, x.x) * math::Rad2Deg : 0.f;
    return UiAffine::Translate(pivotAt + Vector2(offset.x, offset.y)) * UiAffine::Rotate(degrees) *
           UiAffine::Scale({scale.x, scale.y});
}

}  // namespace engine
