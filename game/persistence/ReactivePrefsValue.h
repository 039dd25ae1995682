#pragma once
// Observable values that live in the preference store instead of memory.
//
// Each instance is bound to one key (used verbatim) and one default. Reading
// Value() reads the store every time; SetValue writes the store, then calls
// the listeners with (previously stored value, new value). Nothing is kept in
// memory but the key, the default, the listeners and OldValue(), so several
// instances of one key see each other's writes (only the writer's listeners
// hear of them). Writes rely on the store's own flushing.
//
// The stored encodings are the save format:
//   Bool      int slot, 1 or 0; reads true for any non-zero int
//   Int       int slot
//   Float     float slot
//   Long      string slot, decimal digits with a leading "-" when negative
//   String    string slot
//   TimeSpan  string slot, decimal count of 100 ns ticks
//   Enum<E>   int slot, the underlying integer (values without a name kept)
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/prefs/Prefs.h"
#include "game/persistence/Listeners.h"

namespace QuorviLab::Reactive::ReactivePrefs {

// A span of time in 100-nanosecond ticks.
using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

template <typename T>
class ReactivePrefsValue {
public:
    using Listener = Callback<T, T>;

    virtual ~ReactivePrefsValue() = default;
    ReactivePrefsValue(const ReactivePrefsValue&) = delete;
    ReactivePrefsValue& operator=(const ReactivePrefsValue&) = delete;

    const T& DefaultValue() const { return DefaultValue_; }
    const std::string& ValueName() const { return ValueName_; }
    // The stored value read just before the last SetValue; the default of T
    // until then (not DefaultValue()).
    const T& OldValue() const { return OldValue_; }

    T Value() const { return Read(); }

    void SetValue(T v) {
        OldValue_ = Read();
        Write(v);
        const T old = OldValue_;
        OnChangedEvent.Raise(old, v);
    }

    // Subscribes; with executeImmediately, calls this listener alone with
    // (OldValue(), Value()), the second read from the store.
    void AddListener(const Listener& callback, bool executeImmediately = true) {
        OnChangedEvent.Add(callback);
        if (executeImmediately) callback(OldValue_, Read());
    }
    void RemoveListener(const Listener& callback) { OnChangedEvent.Remove(callback); }
    // Drops every subscriber, leaving one shared do-nothing listener.
    void RemoveAllListeners() { OnChangedEvent.Reset(SharedClearedListener<T, T>()); }

protected:
    ReactivePrefsValue(T defaultValue, std::string valueName)
        : DefaultValue_(std::move(defaultValue)),
          ValueName_(std::move(valueName)),
          OnChangedEvent(SharedEmptyListener<T, T>()) {}

    // Every concrete constructor calls this once it is built (a base
    // constructor cannot reach the derived Write): an absent key gets the
    // default stored at once; an existing entry is left as it is.
    void StoreDefaultIfAbsent() {
        if (!engine::Prefs::HasKey(ValueName_)) Write(DefaultValue_);
    }

    void SetOldValue(T v) { OldValue_ = std::move(v); }

    virtual T Read() const = 0;          // the stored value, or DefaultValue()
    virtual void Write(const T& v) = 0;  // stores v under ValueName()

private:
    T DefaultValue_;
    std::string ValueName_;

public:
    ListenerList<T, T> OnChangedEvent;

private:
    T OldValue_{};
};

class ReactivePrefsBool final : public ReactivePrefsValue<bool> {
public:
    ReactivePrefsBool(bool defaultValue, std::string valueName);

protected:
    bool Read() const override;
    void Write(const bool& v) override;
};

class ReactivePrefsInt final : public ReactivePrefsValue<int> {
public:
    ReactivePrefsInt(int defaultValue, std::string valueName);

protected:
    int Read() const override;
    void Write(const int& v) override;
};

class ReactivePrefsFloat final : public ReactivePrefsValue<float> {
public:
    ReactivePrefsFloat(float defaultValue, std::string valueName);

protected:
    float Read() const override;
    void Write(const float& v) override;
};

class ReactivePrefsLong final : public ReactivePrefsValue<std::int64_t> {
public:
    ReactivePrefsLong(std::int64_t defaultValue, std::string valueName);

    // "-42" for -42; no grouping, no "+".
    static std::string LongToString(std::int64_t value);
    // Empty text gives 0. Otherwise a decimal 64-bit integer with optional
    // surrounding white space and sign; anything else throws
    // std::invalid_argument, a value out of range std::out_of_range.
    static std::int64_t StringToLong(std::string_view text);

protected:
    std::int64_t Read() const override;
    void Write(const std::int64_t& v) override;
};

class ReactivePrefsString final : public ReactivePrefsValue<std::string> {
public:
    ReactivePrefsString(std::string defaultValue, std::string valueName);

protected:
    std::string Read() const override;
    void Write(const std::string& v) override;
};

class ReactivePrefsTimeSpan final : public ReactivePrefsValue<TimeSpan> {
public:
    ReactivePrefsTimeSpan(TimeSpan defaultValue, std::string valueName);

    static std::string TimeSpanToString(TimeSpan span);        // the tick count in decimal
    static TimeSpan StringToTimeSpan(std::string_view text);  // as StringToLong; empty = zero

protected:
    TimeSpan Read() const override;
    void Write(const TimeSpan& v) override;
};

template <typename E>
class ReactivePrefsEnum final : public ReactivePrefsValue<E> {
    static_assert(std::is_enum_v<E>, "ReactivePrefsEnum stores an enum");
    static_assert(sizeof(E) <= sizeof(std::int32_t), "the store's int slot is 32 bits");

public:
    ReactivePrefsEnum(E defaultValue, std::string valueName)
        : ReactivePrefsValue<E>(defaultValue, std::move(valueName)) {
        this->StoreDefaultIfAbsent();
    }

protected:
    E Read() const override {
        return static_cast<E>(engine::Prefs::GetInt(this->ValueName(), static_cast<std::int32_t>(this->DefaultValue())));
    }
    void Write(const E& v) override { engine::Prefs::SetInt(this->ValueName(), static_cast<std::int32_t>(v)); }
};

}  // namespace QuorviLab::Reactive::ReactivePrefs
