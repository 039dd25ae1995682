/*
 * Resolves the data and assets folders and holds the quit flag in variables shared by the whole
 * process; folders are worked out anew on each call, so an override or a changed environment
 * variable counts from the next call on.
 */
#include "engine/core/Application.h"

#include <cstdlib>

namespace engine {
namespace {
std::filesystem::path g_dataDir;
std::filesystem::path g_assetsDir;
bool g_quit = false;
}  // namespace

std::filesystem::path Application::DataDir() {
    if (!g_dataDir.empty()) return g_dataDir;
    // An empty variable counts as unset. XDG_DATA_HOME=/x gives /x/trundle.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "trundle";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "trundle";
    return std::filesystem::current_path() / "trundle-data";
}

void Application::SetDataDir(const std::filesystem::path& dir) { g_dataDir = dir; }

std::filesystem::path Application::AssetsDir() {
    if (!g_assetsDir.empty()) return g_assetsDir;
    if (const char* env = std::getenv("TRUNDLE_ASSETS"); env && *env) return env;
    return TRUNDLE_SOURCE_ASSETS;
}

void Application::SetAssetsDir(const std::filesystem::path& dir) { g_assetsDir = dir; }

void Application::Quit() { g_quit = true; }
bool Application::QuitRequested() { return g_quit; }
void Application::ResetQuit() { g_quit = false; }

}  // namespace engine
