/*
 * Draws every value from one shared generator, so results depend on the seed and on all calls made
 * since. The sphere and circle functions redraw until a point fits, so they use a varying number
 * of draws.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {
namespace {
std::mt19937 g_rng(12345u);
uint32_t g_seed = 12345u;
}  // namespace

void Random::InitState(uint32_t seed) {
    g_seed = seed;
    g_rng.seed(seed);
}
uint32_t Random::Seed() { return g_seed; }
uint32_t Random::NextUInt() { return static_cast<uint32_t>(g_rng()); }

// Keeps 24 bits, which a float holds exactly; the largest, 16777215, maps to 1.
float Random::value() { return static_cast<float>(NextUInt() >> 8) * (1.f / 16777215.f); }

float Random::Range(float lo, float hi) { return lo + (hi - lo) * value(); }

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // Scales the draw by the span and keeps the high half: for Range(0, 10), a draw of 2147483648
    // gives 5.
    return static_cast<int>(lo + static_cast<int64_t>((static_cast<uint64_t>(NextUInt()) * span) >> 32));
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 v(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::dot(v, v) <= 1.f) return v;
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 v(Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::dot(v, v) <= 1.f) return v;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 v = insideUnitSphere();
        float l = glm::length(v);
        // Redraws very short vectors, whose division would be inexact or by zero.
        if (l > 1e-3f) return v / l;
    }
}

Quaternion Random::rotation() {
    return math::Euler(Range(0.f, 360.f), Range(0.f, 360.f), Range(0.f, 360.f));
}

}  // namespace engine
