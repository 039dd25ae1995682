#pragma once
// engine::Prefs: the player's preference store, a key-value store of 32-bit
// ints, 32-bit floats and strings addressed by case-sensitive string keys.
//
// - Each key holds one kind at a time; Set* of another kind replaces it.
//   Get* of a key that is absent, or holds another kind, returns the default.
//   HasKey is true whatever the kind.
// - Changes are visible to the next Get at once. With a file store they are
//   also written to the file at once and are durable at the latest after
//   Flush(), which runs by itself when the app quits or loses focus.
// - Main thread only.
//
// Until OpenFile/OpenDefault is called the store lives in memory, as it does
// in tests (the harness calls UseInMemory() before every test).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/prefs/PrefsStore.h"

namespace engine {

class Prefs {
public:
    static void SetInt(std::string_view key, std::int32_t value);
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Flush();
    // Empty while every change is saved; otherwise what is not, where and
    // why (the file store's SaveError()). A failed save is retried by Flush().
    static std::string SaveError();
    // The last flush of a run: false, with an error naming the file and the
    // cause logged, when this run's changes could not all be saved.
    static bool FlushAtQuit();

    // A fresh, empty store in memory; any file store is flushed and closed.
    static void UseInMemory();
    // The store in `path` (created when missing). Subscribes Flush to
    // Application::quitting and to focusChanged(false).
    static void OpenFile(const std::filesystem::path& path);
    // OpenFile(DefaultPath()).
    static void OpenDefault();
    // "prefs.db" in Application::DataDir().
    static std::filesystem::path DefaultPath();

    // The store in use, for tools that list keys.
    static PrefsStore& Store();
};

}  // namespace engine
