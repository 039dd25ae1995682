#pragma once
// The engine log: info, warning and error lines, written verbatim.
//
// Lines go to every installed sink: stderr by default, a file when the app is
// given --log-file, and a capture buffer in tests. Game code writes the fixed
// texts its behaviour promises; the log never rewrites them in memory. Their
// rich-text markup (<color=…>, <b>, see RichText.h) shows as colour and bold
// on a terminal (not with NO_COLOR set) and is left out of the file and of a
// standard error that is not a terminal.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);  // "info", "warning", "error"

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    // fmt-style helpers: Log::ErrorF("{0} already exist", name).
    template <typename... A>
    static void InfoF(fmt::format_string<A...> f, A&&... a) { Info(fmt::format(f, std::forward<A>(a)...)); }
    template <typename... A>
    static void WarningF(fmt::format_string<A...> f, A&&... a) { Warning(fmt::format(f, std::forward<A>(a)...)); }
    template <typename... A>
    static void ErrorF(fmt::format_string<A...> f, A&&... a) { Error(fmt::format(f, std::forward<A>(a)...)); }

    static void Write(LogLevel level, std::string_view text);

    // A sink receives every line. Returns an id for RemoveSink.
    using Sink = std::function<void(LogLevel, std::string_view)>;
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // Standard error output is on by default; tests turn it off.
    static void SetStderrEnabled(bool enabled);
    static bool StderrEnabled();

    // Appends lines to a file ("[level] text" per line, markup left out).
    // Empty path closes it.
    // Returns false when the file cannot be opened.
    static bool SetFile(const std::string& path);
};

// Collects log lines while it lives; the test harness keeps one per test.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    bool Contains(std::string_view text) const;                 // any level, exact line
    bool Contains(LogLevel level, std::string_view text) const;  // exact line at that level
    bool ContainsSubstring(std::string_view part) const;
    int Count(LogLevel level) const;
    std::vector<std::string> Lines(LogLevel level) const;
    void Clear() { entries_.clear(); }

private:
    int sink_ = -1;
    std::vector<LogEntry> entries_;
};

}  // namespace engine
