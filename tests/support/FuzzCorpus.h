#pragma once
// For libFuzzer targets: fills an empty corpus folder (the first argument
// that is not a flag) with the target's seeds, so the fuzzer starts from
// inputs the game really reads. A corpus that already holds files is kept.
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz_support {

template <typename Seeds>  // a list of byte strings or byte vectors
void SeedCorpus(int argc, char** argv, const Seeds& seeds) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.empty() || arg[0] == '-') continue;
        std::error_code ec;
        std::filesystem::create_directories(arg, ec);
        if (!std::filesystem::is_empty(arg, ec)) return;
        int n = 0;
        for (const auto& seed : seeds) {
            std::ofstream out(std::filesystem::path(arg) / ("seed" + std::to_string(n++)), std::ios::binary);
            out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
        }
        return;
    }
}

}  // namespace fuzz_support
