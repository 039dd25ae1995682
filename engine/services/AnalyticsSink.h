#pragma once
// AnalyticsSink: where the game's analytics events go. The service behind it
// is a local event log: each event becomes one JSON line in `events.jsonl` in
// the player's data folder,
//
//     {"name":"level_start","parameters":{"level_number":1,"level_name":"t1"},"time":"2025-05-01T09:30:12.345Z"}
//
// with the parameters in the order they were given and the wall-clock time
// (UTC, milliseconds) at which the event was reported.
//
// Two operations, as an analytics service offers them:
//   ReportEvent        appends one line; the line reaches the file at once
//                      (one write per line, so a crash never leaves half an
//                      event before a whole one). A torn last line (a crash
//                      or a full disk mid-write, in this run or an earlier
//                      one) is ended before the next event, which therefore
//                      starts on a line of its own; if that line break cannot
//                      be written the event is dropped, never glued to it.
//   SendEventsBuffer   makes every line written so far durable (fsync)
// A sink that cannot write (no folder, a full disk, no permission) logs one
// error per dropped event and goes on; the game never stops for analytics.
//
// Until OpenFile/OpenDefault is called the sink keeps lines in memory, as
// tests want; OpenDefault also syncs the file when the application quits.
// Main thread only.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// A parameter value: a whole number or a text.
using AnalyticsValue = std::variant<int, std::string>;
// Parameters in the order they are sent.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

class AnalyticsSink {
public:
    // Returns false when the event was dropped (the error is logged).
    static bool ReportEvent(std::string_view name, const AnalyticsParameters& parameters);
    // Returns false when the file could not be synced (the error is logged).
    static bool SendEventsBuffer();

    // Lines go to `path` (created with its folder when missing; appended to).
    // The file is opened on the first event, so a sink that is never used
    // leaves no file behind.
    static void OpenFile(const std::filesystem::path& path);
    // OpenFile(DefaultPath()), and a sync when Application::quitting fires.
    static void OpenDefault();
    // Back to memory; an open file is synced and closed. The memory log starts empty.
    static void UseInMemory();
    // "events.jsonl" in Application::DataDir().
    static std::filesystem::path DefaultPath();
    // The file in use; empty while in memory.
    static std::filesystem::path CurrentPath();

    // Lines kept while in memory, oldest first.
    static const std::vector<std::string>& MemoryLines();

    // The JSON line for one event (without the newline); `isoTime` as given.
    static std::string FormatLine(std::string_view name, const AnalyticsParameters& parameters,
                                  std::string_view isoTime);
    // Now as "YYYY-MM-DDTHH:MM:SS.mmmZ".
    static std::string NowIso();
};

}  // namespace engine
