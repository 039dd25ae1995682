#pragma once
// Application-wide notifications and paths.
//
// The frame loop or the window raises these; stores and services subscribe to
// flush or pause themselves. Quit is raised once, before the scenes are torn down.
#include <filesystem>
#include <string>

#include "engine/core/Event.h"

namespace engine {

class Application {
public:
    static inline Event<> quitting;             // the application is about to quit
    static inline Event<bool> focusChanged;     // true = has focus
    static inline Event<bool> pauseChanged;     // true = paused (minimised, backgrounded)

    // The player's data folder: --data-dir, else $XDG_DATA_HOME/trundle,
    // else ~/.local/share/trundle. Not created until someone writes there.
    static std::filesystem::path DataDir();
    static void SetDataDir(const std::filesystem::path& dir);  // empty = the default

    // Folder holding scenes, prefabs and data assets.
    static std::filesystem::path AssetsDir();
    static void SetAssetsDir(const std::filesystem::path& dir);  // empty = the default

    static std::string Version() { return TRUNDLE_VERSION; }

    // Asks the running app to quit at the end of the current frame.
    static void Quit();
    static bool QuitRequested();
    static void ResetQuit();
};

}  // namespace engine
