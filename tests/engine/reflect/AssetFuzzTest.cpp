// The seeded random-mutation driver over the scene, prefab and data-asset
// fuzz targets. It runs a fixed number of inputs per kind
// (TRUNDLE_FUZZ_ITERATIONS overrides it); `make fuzz` runs the coverage-guided
// libFuzzer builds of the same targets for as long as asked.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/engine/reflect/AssetFuzzTarget.h"
#include "tests/engine/reflect/TextMutator.h"

namespace {

using asset_fuzz::Kind;

// Fragments for the mutator to work with: JSON punctuation, numbers just past the int, 64-bit,
// float and double ranges, references, and prefab entries naming prefabs/Fuzz.json, the path a
// prefab input is loaded from. A key fragment ends in a comma so it can land in front of another
// key and still parse.
const std::vector<std::string> kJsonTokens = {
    "{", "}", "[", "]", "\"", ",", ":", "null", "true", "false", "0", "-1", "1e400", "-1e400", "1e300", "3.4e39",
    "2147483648", "-9223372036854775809", "18446744073709551615", "\"id\": 1, ", "\"id\": 0, ", "\"children\": [",
    "\"components\": [", "{\"ref\": 1}", "{\"ref\": \"5/1\"}", "{\"ref\": \"5/\"}", "{\"asset\": \"prefabs/Dude.json\"}",
    "{\"asset\": \"prefabs/Fuzz.json\"}", "\"prefab\": \"prefabs/Fuzz.json\", ", "\"prefab\": \"data/Levels.json\", ",
    "\"overrides\": [{\"target\": 1, \"fields\": {}}], ", "\"addChildren\": [{\"target\": 1, \"children\": [{}]}], ",
    "\"addComponents\": [{\"target\": 2, \"components\": [{\"type\": \"BoxCollider\"}]}], ", "\"type\": \"Camera\", ",
    "\"type\": \"LevelSequenceData\", ", "\"fields\": {", "\"#FFFFFFFF\"", "\"#GG\"", "\"\\u0000\"", "\"\\ud800\""};

struct KindCase {
    const char* name;
    Kind kind;
    long iterations;
};

class AssetFuzz : public testing::TestWithParam<KindCase> {};

// Hostile seeds are expected to be refused, and that passes too: just a non-empty answer from
// CheckOne fails.
TEST_P(AssetFuzz, SeedsPassTheTarget) {
    for (const std::string& seed : asset_fuzz::Seeds(GetParam().kind)) {
        const auto* d = reinterpret_cast<const std::uint8_t*>(seed.data());
        EXPECT_EQ(asset_fuzz::CheckOne(GetParam().kind, d, seed.size()), "") << seed.substr(0, 400);
    }
}

TEST_P(AssetFuzz, SeededMutationsAreLoadedOrRefusedCleanly) {
    long iterations = GetParam().iterations;
    // atol gives 0 for text that is not a number, and then no mutation is run.
    if (const char* env = std::getenv("TRUNDLE_FUZZ_ITERATIONS")) iterations = std::atol(env);
    const std::vector<std::string> seeds = asset_fuzz::Seeds(GetParam().kind);
    // Adding the kind gives each suite its own repeatable stream: 20261222, 20261223 and 20261224.
    // With the same seeds, the input number in a failure leads back to the same text.
    fuzz_support::TextMutator m(20261222u + static_cast<unsigned>(GetParam().kind), kJsonTokens);
    std::string input;
    for (long i = 0; i < iterations; ++i) {
        // A non-zero draw, or an empty input, starts again from a seed; a zero draw keeps the last
        // input, so mutations pile up.
        if (input.empty() || m.Below(2)) input = seeds[static_cast<size_t>(m.Below(static_cast<int>(seeds.size())))];
        m.Mutate(input, seeds);
        const auto* d = reinterpret_cast<const std::uint8_t*>(input.data());
        const std::string failure = asset_fuzz::CheckOne(GetParam().kind, d, input.size());
        // FAIL leaves the test at the first bad input, and the text shown is cut to 2000
        // characters.
        if (!failure.empty()) FAIL() << "input " << i << ": " << failure << "\n  text: " << input.substr(0, 2000);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, AssetFuzz,
                         testing::Values(KindCase{"Scene", Kind::Scene, 1500}, KindCase{"Prefab", Kind::Prefab, 1500},
                                         KindCase{"DataAsset", Kind::DataAsset, 3000}),
                         [](const testing::TestParamInfo<KindCase>& i) { return std::string(i.param.name); });

}  // namespace
