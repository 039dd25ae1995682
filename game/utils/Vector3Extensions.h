#pragma once
// Vector conveniences.
#include <stdexcept>

#include "engine/math/Math.h"

namespace Quorvi::Trundle::Extensions {

enum class Axes { XY = 0, XZ = 1, YZ = 2 };

class Vector3Extensions {
public:
    // Keeps the two named components and zeroes the third. Any other value
    // throws std::out_of_range.
    static engine::Vector3 KeepAxes(const engine::Vector3& v, Axes axes) {
        switch (axes) {
            case Axes::XY: return {v.x, v.y, 0};
            case Axes::XZ: return {v.x, 0, v.z};
            case Axes::YZ: return {0, v.y, v.z};
        }
        throw std::out_of_range("Specified argument was out of the range of valid values. (Parameter 'axes')");
    }
};

}  // namespace Quorvi::Trundle::Extensions

namespace QuorviLab::Helpers::Extensions {

class Vector3Extensions {
public:
    // A copy with one component replaced.
    static engine::Vector3 SetX(engine::Vector3 v, float x) {
        v.x = x;
        return v;
    }
    static engine::Vector3 SetY(engine::Vector3 v, float y) {
        v.y = y;
        return v;
    }
    static engine::Vector3 SetZ(engine::Vector3 v, float z) {
        v.z = z;
        return v;
    }
};

}  // namespace QuorviLab::Helpers::Extensions
