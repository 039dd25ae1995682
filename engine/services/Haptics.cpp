/*
 * Counts haptic taps per strength in the current world's HapticsCounter; Impact adds to the
 * counts, while Count and Counts read them.
 */
#include "engine/services/Haptics.h"

namespace engine {

namespace {

int Index(HapticImpact s) { return static_cast<int>(s); }

}  // namespace

void Haptics::Impact(HapticImpact strength) {
    const int i = Index(strength);
    // An enum can hold a cast integer outside its named values, which would index past the array.
    if (i < 0 || i >= kHapticImpactCount) return;
    if (World* w = World::Current()) ++w->Service<HapticsCounter>().counts[static_cast<size_t>(i)];
}

int Haptics::Count(HapticImpact strength) {
    const int i = Index(strength);
    if (i < 0 || i >= kHapticImpactCount) return 0;
    return Counts()[static_cast<size_t>(i)];
}

std::array<int, kHapticImpactCount> Haptics::Counts() {
    World* w = World::Current();
    if (!w) return {};
    // Without a world or a counter the result is all zeros.
    if (HapticsCounter* c = w->FindService<HapticsCounter>()) return c->counts;
    return {};
}

std::string_view Haptics::Name(HapticImpact strength) {
    switch (strength) {
        case HapticImpact::Soft: return "soft";
        case HapticImpact::Medium: return "medium";
        case HapticImpact::Rigid: return "rigid";
        case HapticImpact::Heavy: return "heavy";
    }
    // Reached only by values outside the enum.
    return "unknown";
}

}  // namespace engine
