/*
 * Binds each reactive value type to the preference store through a Read and Write pair. Bool and
 * int values use the store's integer entries, floats its float entries, and strings its string
 * entries. 64-bit integers and time spans are stored as decimal text, which StringToLong parses
 * back. Each constructor hands the default and the key to the base, then stores the default if the
 * key is absent.
 */
#include "game/persistence/ReactivePrefsValue.h"

#include <limits>
#include <stdexcept>

namespace QuorviLab::Reactive::ReactivePrefs {

using engine::Prefs;

ReactivePrefsBool::ReactivePrefsBool(bool defaultValue, std::string valueName)
    : ReactivePrefsValue<bool>(defaultValue, std::move(valueName)) {
    // This runs in the constructor body, when the base already has the key and default that Read
    // and Write rely on.
    StoreDefaultIfAbsent();
}
// Any stored integer other than 0 reads as true, though Write produces only 0 and 1.
bool ReactivePrefsBool::Read() const { return Prefs::GetInt(ValueName(), DefaultValue() ? 1 : 0) != 0; }
void ReactivePrefsBool::Write(const bool& v) { Prefs::SetInt(ValueName(), v ? 1 : 0); }

ReactivePrefsInt::ReactivePrefsInt(int defaultValue, std::string valueName)
    : ReactivePrefsValue<int>(defaultValue, std::move(valueName)) {
    StoreDefaultIfAbsent();
}
int ReactivePrefsInt::Read() const { return Prefs::GetInt(ValueName(), DefaultValue()); }
void ReactivePrefsInt::Write(const int& v) { Prefs::SetInt(ValueName(), v); }

ReactivePrefsFloat::ReactivePrefsFloat(float defaultValue, std::string valueName)
    : ReactivePrefsValue<float>(defaultValue, std::move(valueName)) {
    StoreDefaultIfAbsent();
}
float ReactivePrefsFloat::Read() const { return Prefs::GetFloat(ValueName(), DefaultValue()); }
void ReactivePrefsFloat::Write(const float& v) { Prefs::SetFloat(ValueName(), v); }

ReactivePrefsLong::ReactivePrefsLong(std::int64_t defaultValue, std::string valueName)
    : ReactivePrefsValue<std::int64_t>(defaultValue, std::move(valueName)) {
    StoreDefaultIfAbsent();
}

std::string ReactivePrefsLong::LongToString(std::int64_t value) { return std::to_string(value); }

// Trims white space, takes one optional sign and then requires digits to the end. Empty text gives
// 0, but text of white space alone throws, because nothing is left after trimming. So " -42 "
// gives -42, while "+-5" and "4 2" throw invalid_argument.
std::int64_t ReactivePrefsLong::StringToLong(std::string_view text) {
    if (text.empty()) return 0;
    // White space as the decimal parser of the original format accepts it:
    // tab, line feed, vertical tab, form feed, carriage return, space.
    auto white = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t b = 0, e = text.size();
    while (b < e && white(text[b])) ++b;
    while (e > b && white(text[e - 1])) --e;
    const std::string_view s = text.substr(b, e - b);
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    if (i == s.size()) throw std::invalid_argument("not a decimal integer: \"" + std::string(text) + "\"");
    // Accumulate as a negative number so that the minimum fits.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') throw std::invalid_argument("not a decimal integer: \"" + std::string(text) + "\"");
        const int d = s[i] - '0';
        // Checks before multiplying, since signed overflow is undefined. With v at
        // -922337203685477580, a next digit of 8 passes and lands exactly on the minimum; for 9
        // the limit becomes -922337203685477579, v is below it, and the call throws.
        if (v < (kMin + d) / 10) throw std::out_of_range("decimal integer out of range: \"" + std::string(text) + "\"");
        v = v * 10 - d;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so "9223372036854775808" without a minus sign
        // is rejected here, before the negation could overflow.
        if (v == kMin) throw std::out_of_range("decimal integer out of range: \"" + std::string(text) + "\"");
        v = -v;
    }
    return v;
}

std::int64_t ReactivePrefsLong::Read() const {
    // The default is passed as text and parsed like a stored value. An entry that is not a valid
    // number makes this throw rather than fall back to the default.
    return StringToLong(Prefs::GetString(ValueName(), LongToString(DefaultValue())));
}
void ReactivePrefsLong::Write(const std::int64_t& v) { Prefs::SetString(ValueName(), LongToString(v)); }

ReactivePrefsString::ReactivePrefsString(std::string defaultValue, std::string valueName)
    : ReactivePrefsValue<std::string>(std::move(defaultValue), std::move(valueName)) {
    StoreDefaultIfAbsent();
}
std::string ReactivePrefsString::Read() const { return Prefs::GetString(ValueName(), DefaultValue()); }
void ReactivePrefsString::Write(const std::string& v) { Prefs::SetString(ValueName(), v); }

ReactivePrefsTimeSpan::ReactivePrefsTimeSpan(TimeSpan defaultValue, std::string valueName)
    : ReactivePrefsValue<TimeSpan>(defaultValue, std::move(valueName)) {
    StoreDefaultIfAbsent();
}
std::string ReactivePrefsTimeSpan::TimeSpanToString(TimeSpan span) {
    // Stores the bare count in TimeSpan's own unit, without naming it, so changing that unit would
    // change the meaning of values already saved.
    return ReactivePrefsLong::LongToString(span.count());
}
TimeSpan ReactivePrefsTimeSpan::StringToTimeSpan(std::string_view text) {
    // Follows StringToLong's rules: empty text is a zero span, and malformed or out-of-range text
    // throws.
    return TimeSpan(ReactivePrefsLong::StringToLong(text));
}
TimeSpan ReactivePrefsTimeSpan::Read() const {
    return StringToTimeSpan(Prefs::GetString(ValueName(), TimeSpanToString(DefaultValue())));
}
void ReactivePrefsTimeSpan::Write(const TimeSpan& v) { Prefs::SetString(ValueName(), TimeSpanToString(v)); }

}  // namespace QuorviLab::Reactive::ReactivePrefs
