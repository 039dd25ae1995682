/*
 * Checks that one seed fixes the whole stream of random draws and that the draws stay in their
 * ranges. The generator state is static and shared, so each InitState call restarts the sequence
 * for everything drawn after it.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

using engine::Random;

TEST(Random, SameSeedGivesSameSequenceAndValuesStayInRange) {
    // Mixes float, whole-number and sphere draws, so a kind that ignored the seed would make the
    // two runs differ.
    auto draw = [] {
        std::vector<float> v;
        for (int i = 0; i < 200; ++i) {
            v.push_back(Random::Range(-3.f, 5.f));
            v.push_back(static_cast<float>(Random::Range(2, 7)));
            auto s = Random::insideUnitSphere();
            v.push_back(s.x + s.y + s.z);
        }
        return v;
    };
    Random::InitState(99);
    auto a = draw();
    Random::InitState(99);
    auto b = draw();
    EXPECT_EQ(a, b);

    Random::InitState(7);
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        int r = Random::Range(2, 7);
        EXPECT_GE(r, 2);
        EXPECT_LT(r, 7);  // max is exclusive for whole numbers
        sawMin |= r == 2;
        float f = Random::value();
        EXPECT_GE(f, 0.f);
        EXPECT_LE(f, 1.f);
        EXPECT_LE(glm::length(Random::insideUnitSphere()), 1.f);
        EXPECT_LE(glm::length(Random::insideUnitCircle()), 1.f);
    }
    EXPECT_TRUE(sawMin);
    // An empty range (5, 5) and a reversed one (5, 1) both give back the first bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 1), 5);
}
