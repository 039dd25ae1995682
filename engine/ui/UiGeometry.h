#pragma once
// Plain 2D geometry of the UI: rectangles and affine maps in canvas units.
//
// Canvas space has its origin at the bottom-left corner of the canvas, x to
// the right and y UP, in reference pixels (before the scaler turns them into
// screen pixels). A rectangle's local space has its origin at the pivot.
#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"

namespace engine {

struct UiRect {
    float x = 0, y = 0;           // bottom-left corner
    float width = 0, height = 0;

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    static UiRect MinMax(Vector2 lo, Vector2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
    // The overlap of two rectangles; zero-sized when they do not meet.
    static UiRect Intersect(const UiRect& a, const UiRect& b) {
        Vector2 lo = glm::max(a.min(), b.min());
        Vector2 hi = glm::max(lo, glm::min(a.max(), b.max()));
        return MinMax(lo, hi);
    }
    bool operator==(const UiRect&) const = default;
};

// p' = (a*x + c*y + tx, b*x + d*y + ty): translation, rotation about z and
// scale of one rectangle relative to another.
struct UiAffine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this ∘ o: apply o first, then this.
    UiAffine operator*(const UiAffine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    float Determinant() const { return a * d - b * c; }
    // The inverse map; false when the map squashes everything to a line (a zero scale).
    bool Inverse(UiAffine& out) const {
        float det = Determinant();
        if (std::fabs(det) < 1e-12f) return false;
        float inv = 1.f / det;
        out.a = d * inv;
        out.b = -b * inv;
        out.c = -c * inv;
        out.d = a * inv;
        out.tx = -(out.a * tx + out.c * ty);
        out.ty = -(out.b * tx + out.d * ty);
        return true;
    }
    static UiAffine Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static UiAffine Scale(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    static UiAffine Rotate(float degrees) {
        float r = degrees * math::Deg2Rad;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
};

}  // namespace engine
