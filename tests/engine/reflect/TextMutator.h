#pragma once
// A seeded mutator of text inputs for the fuzz targets' seeded drivers
// (AssetFuzzTest, ScriptFuzzTest): byte changes, tokens of the input's own
// language, repeated runs (deep nesting), cuts and splices. Deterministic for
// a seed, so a failure seen once is seen every time.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace fuzz_support {

class TextMutator {
public:
    TextMutator(std::uint64_t seed, std::vector<std::string> tokens) : rng_(seed), tokens_(std::move(tokens)) {}

    void Mutate(std::string& s, const std::vector<std::string>& seeds) {
        const int ops = 1 + Below(3);
        for (int i = 0; i < ops; ++i) Once(s, seeds);
    }
    int Below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }

private:
    size_t At(const std::string& s) { return s.empty() ? 0 : rng_() % (s.size() + 1); }

    void Once(std::string& s, const std::vector<std::string>& seeds) {
        switch (Below(7)) {
            case 0:
                if (!s.empty()) s[rng_() % s.size()] ^= static_cast<char>(1u << Below(8));
                break;
            case 1:
            case 2:  // a token of the language, where a value or a key might go
                s.insert(At(s), tokens_[rng_() % tokens_.size()]);
                break;
            case 3: {  // replace a number-like run with a token
                if (s.empty()) break;
                size_t at = rng_() % s.size(), end = at;
                while (end < s.size() && (std::isdigit(static_cast<unsigned char>(s[end])) || s[end] == '.' || s[end] == '-'))
                    ++end;
                s.replace(at, end - at, tokens_[rng_() % tokens_.size()]);
                break;
            }
            case 4: {  // repeat a short range many times: deep nesting, long lists
                if (s.empty()) break;
                const size_t at = rng_() % s.size();
                const size_t n = std::min<size_t>(s.size() - at, 1 + Below(24));
                const std::string chunk = s.substr(at, n);
                const int times = 2 + Below(Below(4) == 0 ? 800 : 16);
                std::string run;
                for (int k = 0; k < times; ++k) run += chunk;
                s.insert(at, run);
                break;
            }
            case 5: {  // delete a range
                if (s.empty()) break;
                const size_t at = rng_() % s.size();
                s.erase(at, 1 + Below(32));
                break;
            }
            case 6: {  // splice in the tail of another seed
                const std::string& other = seeds[rng_() % seeds.size()];
                if (other.empty()) break;
                s.resize(std::min(s.size(), At(s)));
                s += other.substr(rng_() % other.size());
                break;
            }
        }
    }

    std::mt19937_64 rng_;
    std::vector<std::string> tokens_;
};

}  // namespace fuzz_support
