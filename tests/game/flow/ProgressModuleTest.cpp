/*
 * Drives a car along a 100 m line and reads the progress that the module publishes each frame. The
 * level fixture supplies line, car and manager, so BuildLevel comes first in every test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/flow/LevelFixture.h"

namespace {

class ProgressModuleTest : public flow_test::LevelTest {};

TEST_F(ProgressModuleTest, ProgressIsTheShareOfTheStraightLineCovered) {
    struct Case {
        engine::Vector3 car;
        float expected;
    };
    BuildLevel();
    // Only the part along the line counts: at x = 12, z = 50 the result is 50 / 100 = 0.5, though
    // the car is about 51.4 m from the start.
    for (const Case c : {Case{{0, 0, 0}, 0.f}, Case{{0, 0, 100}, 1.f}, Case{{12, 0, 50}, 0.5f},  // sideways
                         Case{{0, 8, 50}, 0.5f},                                                 // on a bridge
                         Case{{0, 0, -10}, -0.1f}, Case{{0, 0, 120}, 1.2f}}) {                   // not clamped
        car->transform()->SetPosition(c.car);
        Step();
        EXPECT_NEAR(progress->Progress().Value(), c.expected, 1e-5f);
    }
}

TEST_F(ProgressModuleTest, EveryFrameNotifiesObserversEvenWhenUnchanged) {
    BuildLevel();
    int calls = 0;
    // The false asks for no call on registration, so four frames give exactly four calls.
    progress->Progress().AddListener([&](float, float) { ++calls; }, false);
    Step(4);
    EXPECT_EQ(calls, 4);
}

TEST_F(ProgressModuleTest, WithoutALineToMeasureProgressReadsZero) {
    BuildLevel();
    // Ends set after the module woke: no length was measured.
    auto* late = Make("Late")->AddComponent<Quorvi::Trundle::ProgressModule>();
    // The length is taken at wake and stays zero here; dividing by it would not give a usable
    // number.
    late->SetStart(Make("A"));
    late->SetFinish(Make("B"));
    late->finish->transform()->SetPosition({0, 0, 50});
    gm->progressModule = late;
    PlaceCar(25);
    EXPECT_EQ(late->Progress().Value(), 0.f);
    EXPECT_FALSE(std::isnan(late->Progress().Value()));
}

}  // namespace
