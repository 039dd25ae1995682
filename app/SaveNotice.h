#pragma once
// While the save is failing: retries it and tells the player.
//
// The preference store keeps changes it could not write in memory and writes
// them on a flush that succeeds. Once a second, while something is unsaved,
// this flushes again (the disk may have room again, the file may be writable
// again) and keeps a notice on screen until a retry succeeds.
#include <chrono>
#include <string>

namespace engine {
class World;
}

class SaveNotice {
public:
    using Clock = std::chrono::steady_clock;

    // Call after every frame.
    void AfterFrame(engine::World& world, Clock::time_point now = Clock::now());

    // The notice for a save error ("" while saves work).
    static std::string Text(const std::string& saveError);

private:
    Clock::time_point next_{};
    std::string shown_;
};
