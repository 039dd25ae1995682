/*
 * Checks that impacts are tallied by strength, in four slots that belong to the current world,
 * with no gamepad subsystem running.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/services/Haptics.h"
#include "tests/support/Harness.h"

namespace {

using engine::HapticImpact;
using engine::Haptics;

class HapticsTest : public testing_support::EngineTest {};

TEST_F(HapticsTest, EachImpactIsCountedByStrengthInItsWorld) {
    ASSERT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "tests run without a gamepad subsystem";
    EXPECT_EQ(Haptics::Counts(), (std::array<int, 4>{0, 0, 0, 0}));
    Haptics::Impact(HapticImpact::Rigid);
    Haptics::Impact(HapticImpact::Rigid);
    Haptics::Impact(HapticImpact::Heavy);
    EXPECT_EQ(Haptics::Count(HapticImpact::Soft), 0);
    EXPECT_EQ(Haptics::Count(HapticImpact::Medium), 0);
    EXPECT_EQ(Haptics::Count(HapticImpact::Rigid), 2);
    EXPECT_EQ(Haptics::Count(HapticImpact::Heavy), 1);
    // Values outside the four strengths, 7 here and -1 below, must be turned away before they
    // index a slot.
    EXPECT_EQ(Haptics::Count(static_cast<HapticImpact>(7)), 0);
    Haptics::Impact(static_cast<HapticImpact>(-1));  // not a strength: ignored
    EXPECT_EQ(Haptics::Counts(), (std::array<int, 4>{0, 0, 2, 1}));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "an impact never starts SDL by itself";
}

TEST_F(HapticsTest, AFreshWorldStartsFromZero) {
    Haptics::Impact(HapticImpact::Soft);
    // Swaps the world inside one test. The calls must stay paired, because the framework runs
    // TearDown once more at the end.
    TearDown();
    SetUp();
    EXPECT_EQ(Haptics::Count(HapticImpact::Soft), 0);
}

}  // namespace
