#pragma once
// The game's haptic taps, each of one fixed strength. Callers pick the
// strength by what happened: a hazard hitting the player's car is medium, a
// dude joining it rigid, the brick wall heavy, a wall scrape soft. Every call
// asks for its tap; there is no setting to turn them off.
#include "engine/services/Haptics.h"

namespace Quorvi::SDK::Wrappers {

class VibrationWrapper {
public:
    VibrationWrapper() = delete;
    static void MediumImpact() { engine::Haptics::Impact(engine::HapticImpact::Medium); }
    static void SoftImpact() { engine::Haptics::Impact(engine::HapticImpact::Soft); }
    static void RigidImpact() { engine::Haptics::Impact(engine::HapticImpact::Rigid); }
    static void HeavyImpact() { engine::Haptics::Impact(engine::HapticImpact::Heavy); }
};

}  // namespace Quorvi::SDK::Wrappers
