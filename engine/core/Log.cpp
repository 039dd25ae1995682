/*
 * Passes each log line to standard error, then to an optional file, then to the registered sinks.
 * One state object holds the switches, the open file and the sink list. Standard error and the
 * file get the markup converted or stripped, while sinks get the text unchanged; LogCapture is
 * such a sink, registered for as long as it lives.
 */
#include "engine/core/Log.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "engine/core/RichText.h"

namespace engine {
namespace {

struct SinkEntry {
    int id;
    Log::Sink sink;
};

struct LogState {
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    bool stderrEnabled = true;
    int stderrAnsi = -1;  // markup as ANSI on standard error: -1 until the first line decides
    std::unique_ptr<std::ofstream> file;
};

// A terminal shows colour and bold, unless NO_COLOR is set to anything;
// a file or a pipe gets plain text.
bool StderrWantsAnsi() {
    const char* noColour = std::getenv("NO_COLOR");
    // An empty NO_COLOR counts as not set.
    return isatty(STDERR_FILENO) && !(noColour && *noColour);
}

const char* LevelAnsi(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "\x1b[33m";
        case LogLevel::Error: return "\x1b[31m";
        default: return "";
    }
}

// Built on first use, so logging also works from static initialisers in other files.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (s.stderrEnabled) {
        // Decided once and kept: later changes to NO_COLOR have no effect.
        if (s.stderrAnsi < 0) s.stderrAnsi = StderrWantsAnsi() ? 1 : 0;
        std::string line;
        if (s.stderrAnsi) {
            const char* colour = LevelAnsi(level);
            // Only the level tag takes the level's colour. The reset comes before the message so
            // that its own markup starts from a plain style; info has no colour and needs no
            // reset.
            line = std::string(colour) + "[" + LogLevelName(level) + "]" + (*colour ? "\x1b[0m " : " ") +
                   richtext::ToAnsi(text);
        } else {
            line = std::string("[") + LogLevelName(level) + "] " + richtext::Strip(text);
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    if (s.file) {
        *s.file << '[' << LogLevelName(level) << "] " << richtext::Strip(text) << '\n';
        // Flushed per line so that what was logged before a crash is already in the file.
        s.file->flush();
    }
    // A sink may add or remove sinks; walk a copy so the list is never mutated mid-walk.
    if (!s.sinks.empty()) {
        // With the copy, a sink removed during the walk still gets this line, and one added gets
        // its first line on the next write.
        auto sinks = s.sinks;
        for (auto& e : sinks) e.sink(level, text);
    }
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    // Ids are counted up and not handed out again after a removal, so an old id does not remove a
    // newer sink.
    int id = s.nextId++;
    s.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    for (auto it = sinks.begin(); it != sinks.end(); ++it) {
        if (it->id == id) {
            sinks.erase(it);
            return;
        }
    }
}

void Log::SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }
bool Log::StderrEnabled() { return State().stderrEnabled; }

bool Log::SetFile(const std::string& path) {
    LogState& s = State();
    // The old file is closed first, so when the new one cannot be opened, file logging stays off.
    s.file.reset();
    if (path.empty()) return true;
    auto f = std::make_unique<std::ofstream>(path, std::ios::app);
    if (!*f) return false;
    s.file = std::move(f);
    return true;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, hence the deleted copy operations and the removal in
    // the destructor. The text is copied because the view need not outlive the call.
    sink_ = Log::AddSink([this](LogLevel level, std::string_view text) {
        entries_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() { Log::RemoveSink(sink_); }

bool LogCapture::Contains(std::string_view text) const {
    for (auto& e : entries_)
        if (e.text == text) return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (auto& e : entries_)
        if (e.level == level && e.text == text) return true;
    return false;
}

bool LogCapture::ContainsSubstring(std::string_view part) const {
    for (auto& e : entries_)
        if (e.text.find(part) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (auto& e : entries_)
        if (e.level == level) ++n;
    return n;
}

std::vector<std::string> LogCapture::Lines(LogLevel level) const {
    std::vector<std::string> out;
    for (auto& e : entries_)
        if (e.level == level) out.push_back(e.text);
    return out;
}

}  // namespace engine
