/*
 * Fires the static haptic calls and reads their totals back from the "haptics" object of the state
 * dump, which is built from the test's own world.
 */
#include <gtest/gtest.h>

#include "app/StateDump.h"
#include "game/effects/VibrationWrapper.h"
#include "tests/support/Harness.h"

namespace {

using Quorvi::SDK::Wrappers::VibrationWrapper;

class VibrationWrapperTest : public testing_support::EngineTest {};

TEST_F(VibrationWrapperTest, EachCallIsOneTapOfItsStrengthAndTheDumpCountsThem) {
    VibrationWrapper::MediumImpact();
    VibrationWrapper::MediumImpact();
    VibrationWrapper::SoftImpact();
    VibrationWrapper::RigidImpact();
    VibrationWrapper::HeavyImpact();
    VibrationWrapper::HeavyImpact();
    VibrationWrapper::HeavyImpact();
    const auto doc = dump::Document(world());
    EXPECT_EQ(doc["haptics"], (engine::Json{{"soft", 1}, {"medium", 2}, {"rigid", 1}, {"heavy", 3}}));
}

TEST_F(VibrationWrapperTest, AWorldWithoutTapsDumpsZeros) {
    // The whole object is compared, so the four keys must be there even at zero.
    const auto doc = dump::Document(world());
    EXPECT_EQ(doc["haptics"], (engine::Json{{"soft", 0}, {"medium", 0}, {"rigid", 0}, {"heavy", 0}}));
}

}  // namespace
