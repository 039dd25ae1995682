/*
 * Forwards the static preference calls to one process-wide store, which is either in memory or
 * backed by a file. Setters wrap the value with its kind, and getters look the key up and compare
 * kinds before reading. Opening a file swaps the store and then hooks Flush to the application's
 * quit and focus events, while going back to memory unhooks them first.
 */
#include "engine/prefs/Prefs.h"

#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/prefs/SqlitePrefsStore.h"

namespace engine {
namespace {

std::unique_ptr<PrefsStore>& Current() {
    static std::unique_ptr<PrefsStore> store;
    return store;
}

// Subscription keys for the application events.
const char kQuitKey = 0;
// Only the addresses serve as keys, so the two equal values don't clash.
const char kFocusKey = 0;

void Unsubscribe() {
    Application::quitting.Remove(&kQuitKey);
    Application::focusChanged.Remove(&kFocusKey);
}

void Subscribe() {
    // Removing first keeps repeated OpenFile calls from stacking up handlers.
    Unsubscribe();
    Application::quitting.Add([] { Prefs::Flush(); }, &kQuitKey);
    Application::focusChanged.Add(
        [](bool focused) {
            if (!focused) Prefs::Flush();
        },
        &kFocusKey);
}

void Replace(std::unique_ptr<PrefsStore> next) {
    // The old store flushes and closes before the new one opens, so reopening
    // the same file sees everything written.
    Current().reset();
    Current() = std::move(next);
}

}  // namespace

PrefsStore& Prefs::Store() {
    auto& store = Current();
    // Created on first use, and again if a swap left the slot empty, so callers get a valid
    // reference.
    if (!store) store = std::make_unique<MemoryPrefsStore>();
    return *store;
}

void Prefs::SetInt(std::string_view key, std::int32_t value) { Store().Set(key, PrefsValue::Int(value)); }

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t defaultValue) {
    const PrefsValue* v = Store().Find(key);
    // No conversion between kinds: after SetFloat("x", 2.0f), GetInt("x", 7) returns 7.
    return v && v->kind == PrefsValue::Kind::Int ? v->i : defaultValue;
}

void Prefs::SetFloat(std::string_view key, float value) { Store().Set(key, PrefsValue::Float(value)); }

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    const PrefsValue* v = Store().Find(key);
    return v && v->kind == PrefsValue::Kind::Float ? v->f : defaultValue;
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    Store().Set(key, PrefsValue::String(std::string(value)));
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    const PrefsValue* v = Store().Find(key);
    return v && v->kind == PrefsValue::Kind::String ? v->s : std::string(defaultValue);
}

bool Prefs::HasKey(std::string_view key) { return Store().Find(key) != nullptr; }
void Prefs::DeleteKey(std::string_view key) { Store().Delete(key); }
void Prefs::DeleteAll() { Store().DeleteAll(); }
void Prefs::Flush() { Store().Flush(); }
std::string Prefs::SaveError() { return Store().SaveError(); }

bool Prefs::FlushAtQuit() {
    // Flush comes first because it retries failed saves; SaveError then reports only what is still
    // unsaved.
    Store().Flush();
    const std::string error = Store().SaveError();
    if (error.empty()) return true;
    Log::Error("prefs: this run's progress is not saved: " + error);
    return false;
}

void Prefs::UseInMemory() {
    Unsubscribe();
    Replace(std::make_unique<MemoryPrefsStore>());
}

void Prefs::OpenFile(const std::filesystem::path& path) {
    // The argument of the next Replace is built before its body runs, so the old store must be
    // closed here, before the new one opens the path.
    Replace(nullptr);
    Replace(std::make_unique<SqlitePrefsStore>(path));
    Subscribe();
}

void Prefs::OpenDefault() { OpenFile(DefaultPath()); }

std::filesystem::path Prefs::DefaultPath() { return Application::DataDir() / "prefs.db"; }

}  // namespace engine
