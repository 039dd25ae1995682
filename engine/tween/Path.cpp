// Path geometry for path tweens: the shape through the waypoints, measured so
// a tween moves along it at an even speed.
#include <algorithm>

#include "engine/tween/TweenManager.h"

namespace engine::detail {

namespace {

// A cubic path counts whole groups of three waypoints, so 7 waypoints make 2 segments and the
// spare one is left out. The other shapes count the gaps between points, which must be filled
// first; with no points the result is -1, so callers test for <= 0.
int SegmentCount(const PathData& p) {
    if (p.type == PathType::CubicBezier) return static_cast<int>(p.waypoints.size() / 3);
    return static_cast<int>(p.points.size()) - 1;
}

Vector3 SegmentPoint(const PathData& p, int s, float f) {
    const auto& pts = p.points;
    switch (p.type) {
        case PathType::Linear: return math::LerpUnclamped(pts[s], pts[s + 1], f);
        case PathType::CatmullRom: {
            int n = static_cast<int>(pts.size());
            // The curve needs a neighbour on both sides. At either end of the path the end point
            // stands in for the missing one.
            const Vector3& p0 = pts[std::max(s - 1, 0)];
            const Vector3& p1 = pts[s];
            const Vector3& p2 = pts[s + 1];
            const Vector3& p3 = pts[std::min(s + 2, n - 1)];
            float f2 = f * f, f3 = f2 * f;
            return 0.5f * ((2.f * p1) + (-p0 + p2) * f + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * f2 +
                           (-p0 + 3.f * p1 - 3.f * p2 + p3) * f3);
        }
        case PathType::CubicBezier: {
            // Groups of three: the point, the control leaving the previous point, the control arriving here.
            const Vector3& a = pts[s];
            const Vector3& c1 = p.waypoints[3 * s + 1];
            const Vector3& c2 = p.waypoints[3 * s + 2];
            const Vector3& b = p.waypoints[3 * s];
            float u = 1 - f;
            return u * u * u * a + 3.f * u * u * f * c1 + 3.f * u * f * f * c2 + f * f * f * b;
        }
    }
    return pts[s];
}

// A point by the path's own parameter (0..1 spread evenly over the segments).
Vector3 ParamPoint(const PathData& p, float u) {
    int segments = SegmentCount(p);
    float x = std::clamp(u, 0.f, 1.f) * static_cast<float>(segments);
    // u = 1 gives x = segments, one past the last, so it is held on the last segment with a
    // fraction of 1.
    int s = std::min(static_cast<int>(x), segments - 1);
    return SegmentPoint(p, s, x - static_cast<float>(s));
}

}  // namespace

void BuildPath(PathData& p, const Vector3& start) {
    p.points.clear();
    p.points.push_back(start);
    if (p.type == PathType::CubicBezier) {
        for (size_t i = 0; i + 2 < p.waypoints.size(); i += 3) p.points.push_back(p.waypoints[i]);
    } else {
        p.points.insert(p.points.end(), p.waypoints.begin(), p.waypoints.end());
    }
    p.lengths.clear();
    p.length = 0;
    int segments = SegmentCount(p);
    if (segments <= 0) return;
    // 2 segments at resolution 10 give 20 samples and 21 entries in lengths, counting the leading
    // 0.
    int samples = segments * std::max(1, p.resolution);
    p.lengths.reserve(static_cast<size_t>(samples) + 1);
    p.lengths.push_back(0);
    Vector3 prev = start;
    for (int i = 1; i <= samples; ++i) {
        Vector3 q = ParamPoint(p, static_cast<float>(i) / static_cast<float>(samples));
        p.length += math::Distance(prev, q);
        p.lengths.push_back(p.length);
        prev = q;
    }
}

Vector3 PathPoint(const PathData& p, float share) {
    if (p.points.empty()) return Vector3(0);
    if (SegmentCount(p) <= 0) return p.points[0];
    if (p.length <= 0) return ParamPoint(p, share);
    float d = std::clamp(share, 0.f, 1.f) * p.length;
    // The entry before the first one beyond d opens the stretch that holds d. With lengths {0, 1,
    // 4} and share 0.5, d = 2, i = 1 and local = 1/3, so the parameter is (1 + 1/3) / 2 = 0.67.
    auto it = std::upper_bound(p.lengths.begin(), p.lengths.end(), d);
    size_t i = it == p.lengths.begin() ? 0 : static_cast<size_t>(it - p.lengths.begin()) - 1;
    size_t samples = p.lengths.size() - 1;
    // At the full length there is no next entry to interpolate towards.
    if (i >= samples) return ParamPoint(p, 1.f);
    float span = p.lengths[i + 1] - p.lengths[i];
    float local = span > 0 ? (d - p.lengths[i]) / span : 0.f;
    return ParamPoint(p, (static_cast<float>(i) + local) / static_cast<float>(samples));
}

}  // namespace engine::detail
