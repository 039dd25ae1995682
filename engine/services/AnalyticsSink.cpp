#include "engine/services/AnalyticsSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

struct SinkState {
    std::filesystem::path path;  // empty = memory
    int fd = -1;
    std::vector<std::string> memory;
    bool quitHooked = false;
};

SinkState& State() {
    static SinkState s;
    return s;
}

const int kQuitKey = 0;  // identity of the quit subscription

void Close(SinkState& s) {
    if (s.fd >= 0) {
        ::fsync(s.fd);
        ::close(s.fd);
        s.fd = -1;
    }
}

void Dropped(const SinkState& s, std::string_view what, std::string_view why, std::string_view eventName) {
    Log::Error(fmt::format("Analytics: cannot {} {}: {}; event \"{}\" dropped", what, s.path.string(), why, eventName));
}

// True when the file is empty or its last byte ends a line. A file that
// cannot be read back is taken as ending one: nothing better can be known.
bool EndsALine(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return true;
    char last = '\n';
    return ::pread(fd, &last, 1, st.st_size - 1) != 1 || last == '\n';
}

// Opens the file for appending, making its folder. A last line left torn
// (by a crash, or a full disk in this or an earlier run) is ended first, so
// the next event starts on a line of its own. Logs, closes and returns false
// when either fails: the event is dropped rather than glued to the damage.
bool EnsureOpen(SinkState& s, std::string_view eventName) {
    if (s.fd >= 0) return true;
    std::error_code ec;
    if (s.path.has_parent_path()) std::filesystem::create_directories(s.path.parent_path(), ec);
    s.fd = ::open(s.path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (s.fd < 0) s.fd = ::open(s.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (s.fd < 0) {
        Dropped(s, "open", std::strerror(errno), eventName);
        return false;
    }
    if (!EndsALine(s.fd)) {
        const ssize_t n = ::write(s.fd, "\n", 1);
        if (n != 1) {
            Dropped(s, "end the torn last line of", n < 0 ? std::strerror(errno) : "nothing was written", eventName);
            Close(s);
            return false;
        }
    }
    return true;
}

}  // namespace

std::string AnalyticsSink::NowIso() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    const long long ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    return fmt::format("{}.{:03}Z", buf, ms);
}

std::string AnalyticsSink::FormatLine(std::string_view name, const AnalyticsParameters& parameters,
                                      std::string_view isoTime) {
    nlohmann::ordered_json line;
    line["name"] = name;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : parameters) {
        if (const int* i = std::get_if<int>(&value))
            params[key] = *i;
        else
            params[key] = std::get<std::string>(value);
    }
    line["parameters"] = std::move(params);
    line["time"] = isoTime;
    // Invalid UTF-8 in a text is replaced rather than refused: the event is kept.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool AnalyticsSink::ReportEvent(std::string_view name, const AnalyticsParameters& parameters) {
    SinkState& s = State();
    std::string line = FormatLine(name, parameters, NowIso());
    if (s.path.empty()) {
        s.memory.push_back(std::move(line));
        return true;
    }
    if (!EnsureOpen(s, name)) return false;
    line.push_back('\n');
    ssize_t written;
    do written = ::write(s.fd, line.data(), line.size());
    while (written < 0 && errno == EINTR);
    if (written != static_cast<ssize_t>(line.size())) {
        Dropped(s, "write", written < 0 ? std::strerror(errno) : "the disk took only part of the line", name);
        // Part of a line may be in the file: the next event opens it afresh,
        // which ends that line first (readers skip the damaged one).
        Close(s);
        return false;
    }
    return true;
}

bool AnalyticsSink::SendEventsBuffer() {
    SinkState& s = State();
    if (s.fd < 0) return true;  // nothing written since the last sync, or memory
    if (::fsync(s.fd) != 0) {
        Log::Error(fmt::format("Analytics: cannot sync {}: {}", s.path.string(), std::strerror(errno)));
        return false;
    }
    return true;
}

void AnalyticsSink::OpenFile(const std::filesystem::path& path) {
    SinkState& s = State();
    Close(s);
    s.path = path;
    s.memory.clear();
}

void AnalyticsSink::OpenDefault() {
    OpenFile(DefaultPath());
    SinkState& s = State();
    if (!s.quitHooked) {
        Application::quitting.Add([] { AnalyticsSink::SendEventsBuffer(); }, &kQuitKey);
        s.quitHooked = true;
    }
}

void AnalyticsSink::UseInMemory() {
    SinkState& s = State();
    Close(s);
    s.path.clear();
    s.memory.clear();
}

std::filesystem::path AnalyticsSink::DefaultPath() { return Application::DataDir() / "events.jsonl"; }

std::filesystem::path AnalyticsSink::CurrentPath() { return State().path; }

const std::vector<std::string>& AnalyticsSink::MemoryLines() { return State().memory; }

}  // namespace engine
