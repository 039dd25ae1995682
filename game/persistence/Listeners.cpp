#include "game/persistence/Listeners.h"

namespace QuorviLab::Reactive {

std::uint64_t NextCallbackSerial() {
    // Atomic because callbacks may be made on any thread that subscribes.
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}

}  // namespace QuorviLab::Reactive
