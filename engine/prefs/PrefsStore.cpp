/*
 * Names the value kinds and implements the in-memory store on an ordered map, whose lookups take a
 * string_view without building a string.
 */
#include "engine/prefs/PrefsStore.h"

namespace engine {

const char* KindName(PrefsValue::Kind kind) {
    switch (kind) {
        case PrefsValue::Kind::Int: return "int";
        case PrefsValue::Kind::Float: return "float";
        case PrefsValue::Kind::String: return "string";
    }
    // Reached only by a value outside the enumerators.
    return "int";
}

const PrefsValue* MemoryPrefsStore::Find(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

void MemoryPrefsStore::Set(std::string_view key, PrefsValue value) {
    // Looking up first means a key string is allocated only for a new entry.
    auto it = entries_.find(key);
    if (it != entries_.end())
        it->second = std::move(value);
    else
        entries_.emplace(std::string(key), std::move(value));
}

void MemoryPrefsStore::Delete(std::string_view key) {
    auto it = entries_.find(key);
    if (it != entries_.end()) entries_.erase(it);
}

std::vector<std::string> MemoryPrefsStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    // Map order is byte order, so "B" (66) precedes "a" (97).
    for (const auto& [k, v] : entries_) keys.push_back(k);
    return keys;
}

}  // namespace engine
