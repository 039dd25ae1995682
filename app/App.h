#pragma once
// The trundle executable, minus main(): parses the command line, sets up the
// engine and runs the frame loop. Tests call RunApp directly.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    bool autostart = false;            // hold the steering from the first frame
    bool autoplay = false;             // race every level with a bot's brain at the wheel
    int races = 1;                     // with autoplay: races to run before quitting
    bool headless = false;
    std::string scene;                 // empty = the boot scene
    std::optional<long long> frames;   // run this many frames, then quit
    std::optional<double> fixedFps;    // advance time by 1/F per frame
    std::optional<uint32_t> seed;      // random seed; from the clock when absent
    std::string dataDir;               // player's data folder override
    std::string assetsDir;             // assets folder override
    std::string logFile;               // also write the log here
    // Scripted runs and state dumps (docs/scripting.md).
    std::string script;                    // timeline text, or "@FILE"
    std::string dumpState;                 // dump file ("-" = standard output)
    std::optional<double> dumpEvery;       // seconds between dump lines
    std::vector<std::string> dumpFilters;  // object path globs
    int width = 1280, height = 720;        // window and offscreen capture size, pixels
    std::string screenshot;                // PNG of the last frame
};

// The scene the game starts in when --scene is not given.
inline constexpr const char* kBootScene = "Boot";

// Returns the process exit code: 0 on a clean run, 1 when the game cannot
// start (a scene that fails to load, another game using the data folder), a
// state dump cannot be written or the run's progress could not be saved, 2
// for a bad command line or a script that fails.
int RunApp(int argc, char** argv);

// Runs the game with parsed options.
int RunGame(const AppOptions& options);
