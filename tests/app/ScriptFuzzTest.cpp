// The seeded random-mutation driver over the timeline parser's fuzz target
// (TRUNDLE_FUZZ_ITERATIONS overrides the count); `make fuzz` runs the
// coverage-guided libFuzzer build of the same target.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/app/ScriptFuzzTarget.h"
#include "tests/engine/reflect/TextMutator.h"

namespace {

TEST(ScriptFuzz, SeedsPassTheTarget) {
    for (const std::string& seed : script_fuzz::Seeds())
        EXPECT_EQ(script_fuzz::CheckOne(reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size()), "") << seed;
}

TEST(ScriptFuzz, SeededMutationsParseWithinTheirPromises) {
    long iterations = 100000;
    if (const char* env = std::getenv("TRUNDLE_FUZZ_ITERATIONS")) iterations = std::atol(env);
    const std::vector<std::string> seeds = script_fuzz::Seeds();
    // The fixed seed makes a run repeatable, so a reported input number can be reached again while
    // seeds and tokens stay the same. Tokens such as 1e39 fit a double but overflow a float, whose
    // limit is about 3.4e38.
    fuzz_support::TextMutator m(20261222u, {" ", ";", "\n", "#", "\"", ",", "f", "f-1", "-0", "+", "1e308", "1e39",
                                            "-1e39", "nan", "inf", "0x10", "steer", "key", "tap", "press", "release",
                                            "drag", "timescale", "quit", "down", "up", "\r", "\t"});
    std::string input;
    for (long i = 0; i < iterations; ++i) {
        // A nonzero draw starts over from a random seed. Otherwise the previous result is mutated
        // further, so changes pile up; an empty input always starts over.
        if (input.empty() || m.Below(2)) input = seeds[static_cast<size_t>(m.Below(static_cast<int>(seeds.size())))];
        m.Mutate(input, seeds);
        const std::string failure = script_fuzz::CheckOne(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        // FAIL leaves the test at the first bad input.
        if (!failure.empty()) FAIL() << "input " << i << ": " << failure << "\n  text: " << input.substr(0, 2000);
    }
}

}  // namespace
