#include "game/utils/ArrayExtensions.h"

#include <chrono>

namespace QuorviLab::Extensions {

std::mt19937& ArrayExtensions::Rand() {
    static std::mt19937 rand(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return rand;
}

size_t ArrayExtensions::NextIndex(size_t length) {
    // Multiply-shift maps the 32-bit output evenly onto [0, length), the same
    // with every standard library.
    uint64_t r = Rand()();
    return static_cast<size_t>((r * static_cast<uint64_t>(length)) >> 32);
}

}  // namespace QuorviLab::Extensions
