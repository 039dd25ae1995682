#pragma once
// Haptics: short transient taps of four fixed strengths, as a phone's impact
// haptics offer them.
//
//     engine::Haptics::Impact(engine::HapticImpact::Heavy);
//
// A desktop has no phone's tap motor, so every impact is counted, per world
// and per strength (tests and state dumps read the counts). A tap is a
// phone's impact haptic only: no vibration fallback and no gamepad rumble.
//
// There is no setting and no fallback: every call asks for its tap.
// Main thread only.
#include <array>
#include <string_view>

#include "engine/core/World.h"

namespace engine {

enum class HapticImpact { Soft, Medium, Rigid, Heavy };
inline constexpr int kHapticImpactCount = 4;

class Haptics {
public:
    // One tap of this strength: counted in the current world (none: not counted).
    static void Impact(HapticImpact strength);

    // Taps of this strength asked for in the current world so far; 0 without a world.
    static int Count(HapticImpact strength);
    // All four counts, in enum order.
    static std::array<int, kHapticImpactCount> Counts();
    // "soft", "medium", "rigid", "heavy".
    static std::string_view Name(HapticImpact strength);
};

// The per-world counts behind Haptics::Count.
class HapticsCounter : public WorldService {
public:
    explicit HapticsCounter(World&) {}
    std::array<int, kHapticImpactCount> counts{};
};

}  // namespace engine
