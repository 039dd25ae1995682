#pragma once
// The storage behind engine::Prefs: a map of keys to typed values.
//
// Each key holds one kind of value at a time (32-bit int, 32-bit float or
// string); setting a key with another kind replaces the old value and kind.
// Keys are case-sensitive byte strings, used verbatim.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PrefsValue {
    enum class Kind : std::uint8_t { Int, Float, String };
    Kind kind = Kind::Int;
    std::int32_t i = 0;
    float f = 0.0f;
    std::string s;

    static PrefsValue Int(std::int32_t v) { return {Kind::Int, v, 0.0f, {}}; }
    static PrefsValue Float(float v) { return {Kind::Float, 0, v, {}}; }
    static PrefsValue String(std::string v) { return {Kind::String, 0, 0.0f, std::move(v)}; }
};

const char* KindName(PrefsValue::Kind kind);  // "int", "float", "string"

class PrefsStore {
public:
    virtual ~PrefsStore() = default;

    // The value under `key`, or null. The pointer lives until the next change.
    virtual const PrefsValue* Find(std::string_view key) const = 0;
    virtual void Set(std::string_view key, PrefsValue value) = 0;
    virtual void Delete(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Makes every change so far durable (a no-op for memory).
    virtual void Flush() = 0;
    // Empty while everything is saved; otherwise what could not be saved,
    // where and why ("2 change(s) not saved to /x/prefs.db: disk full").
    virtual std::string SaveError() const { return {}; }
    // Every key, in byte order.
    virtual std::vector<std::string> Keys() const = 0;
};

// A store that lives as long as the process: tests and tools.
class MemoryPrefsStore final : public PrefsStore {
public:
    const PrefsValue* Find(std::string_view key) const override;
    void Set(std::string_view key, PrefsValue value) override;
    void Delete(std::string_view key) override;
    void DeleteAll() override { entries_.clear(); }
    void Flush() override {}
    std::vector<std::string> Keys() const override;

private:
    std::map<std::string, PrefsValue, std::less<>> entries_;
};

}  // namespace engine
