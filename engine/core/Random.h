#pragma once
// Seeded random numbers. One generator for the process; InitState(seed)
// makes a run reproducible (the app's --seed, the test harness's fixed seed).
// The mapping from generator output to values is our own, so a seed gives the
// same numbers with every standard library.
#include <cstdint>

#include "engine/math/Math.h"

namespace engine {

class Random {
public:
    static void InitState(uint32_t seed);
    static uint32_t Seed();

    static float value();                         // [0, 1]
    static float Range(float minInclusive, float maxInclusive);
    static int Range(int minInclusive, int maxExclusive);  // min when max <= min
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    static Vector3 onUnitSphere();
    static Quaternion rotation();
    static uint32_t NextUInt();
};

}  // namespace engine
