// A seeded random-mutation driver over the fuzz target: deterministic, so a
// failure seen once is seen every time. It runs a fixed number of inputs
// (TRUNDLE_FUZZ_ITERATIONS overrides it); `make fuzz` runs the coverage-guided
// libFuzzer build of the same target for as long as asked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "tests/engine/prefs/NrbfFuzzTarget.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : rng_(seed) {}

    void Mutate(Bytes& b, const std::vector<Bytes>& seeds) {
        const int ops = 1 + Below(4);
        for (int i = 0; i < ops; ++i) Once(b, seeds);
    }
    int Below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }

private:
    std::size_t At(const Bytes& b) { return b.empty() ? 0 : rng_() % b.size(); }

    void Once(Bytes& b, const std::vector<Bytes>& seeds) {
        static constexpr std::uint32_t kInts[] = {0, 1, 2, 3, 4, 0xFFFFFFFF, 0xFFFFFFFC, 0x7FFFFFFF, 0x80000000, 0x100, 0xFFFF};
        switch (Below(8)) {
            case 0:
                if (!b.empty()) b[At(b)] ^= static_cast<std::uint8_t>(1u << Below(8));
                break;
            case 1:  // a record type code or an edge byte
                if (!b.empty()) b[At(b)] = static_cast<std::uint8_t>(Below(2) ? Below(18) : (Below(2) ? 0xFF : 0x80));
                break;
            case 2: {  // an edge-case int32 (lengths, counts, ids)
                if (b.size() < 4) break;
                const std::uint32_t v = kInts[Below(std::size(kInts))];
                const std::size_t at = rng_() % (b.size() - 3);
                for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
                break;
            }
            case 3: {  // insert random bytes
                const std::size_t at = b.empty() ? 0 : rng_() % (b.size() + 1);
                const int n = 1 + Below(8);
                for (int k = 0; k < n; ++k) b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(rng_()));
                break;
            }
            case 4: {  // delete a range
                if (b.empty()) break;
                const std::size_t at = At(b);
                const std::size_t n = std::min<std::size_t>(b.size() - at, 1 + Below(16));
                b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
                break;
            }
            case 5: {  // copy a range elsewhere (repeats records and ids)
                if (b.size() < 2) break;
                const std::size_t from = At(b);
                const std::size_t n = std::min<std::size_t>(b.size() - from, 1 + Below(32));
                const Bytes chunk(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + n));
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(At(b)), chunk.begin(), chunk.end());
                break;
            }
            case 6:  // truncate
                b.resize(At(b));
                break;
            case 7: {  // splice in the tail of another seed
                const Bytes& other = seeds[rng_() % seeds.size()];
                if (other.empty()) break;
                const std::size_t keep = At(b), from = rng_() % other.size();
                b.resize(keep);
                b.insert(b.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
                break;
            }
        }
    }

    std::mt19937_64 rng_;
};

std::string Hex(const Bytes& b) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (std::uint8_t c : b) {
        s += d[c >> 4];
        s += d[c & 15];
    }
    return s;
}

TEST(NrbfFuzz, SeedsPassTheTarget) {
    for (const Bytes& seed : nrbf_fuzz::Seeds()) EXPECT_EQ(nrbf_fuzz::CheckOne(seed.data(), seed.size()), "") << Hex(seed);
}

TEST(NrbfFuzz, SeededMutationsNeverBreakTheReaderOrBase64) {
    long iterations = 250000;
    if (const char* env = std::getenv("TRUNDLE_FUZZ_ITERATIONS")) iterations = std::atol(env);
    const std::vector<Bytes> seeds = nrbf_fuzz::Seeds();
    Mutator m(20261222u);
    Bytes input;
    for (long i = 0; i < iterations; ++i) {
        // Half the time keep mutating the last input, to reach deeper changes.
        if (input.empty() || m.Below(2)) input = seeds[static_cast<std::size_t>(m.Below(static_cast<int>(seeds.size())))];
        m.Mutate(input, seeds);
        const std::string failure = nrbf_fuzz::CheckOne(input.data(), input.size());
        if (!failure.empty()) {
            FAIL() << "input " << i << ": " << failure << "\n  bytes: " << Hex(input);
        }
    }
}

}  // namespace
