#pragma once
// Curve: a designer curve of (time, value) keys, evaluated with linear
// interpolation between keys and held flat beyond the first and last key.
// No keys evaluates to 0. (The car model's boost and slow-down shapes.)
#include <cmath>
#include <vector>

#include "engine/math/Math.h"
#include "engine/reflect/Type.h"

namespace Quorvi::Trundle {

struct Curve {
    std::vector<engine::Vector2> keys;  // (time, value), in time order

    float Evaluate(float t) const {
        if (keys.empty()) return 0.f;
        if (std::isnan(t)) t = keys.front().x;
        if (t <= keys.front().x) return keys.front().y;
        if (t >= keys.back().x) return keys.back().y;
        for (size_t i = 1; i < keys.size(); ++i)
            if (t <= keys[i].x) {
                const auto& a = keys[i - 1];
                const auto& b = keys[i];
                float span = b.x - a.x;
                return span > 0 ? a.y + (b.y - a.y) * (t - a.x) / span : b.y;
            }
        return keys.back().y;
    }

    static void Reflect(engine::Fields& f) { f.Add("keys", &Curve::keys); }
};

}  // namespace Quorvi::Trundle
