#include "app/EventsCommand.h"

#include <charconv>
#include <deque>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/InputText.h"
#include "engine/services/AnalyticsSink.h"

namespace {

constexpr const char* kUsage = "usage: trundle events tail [N]   (the last N events, default 10)\n";

bool IsEvent(std::string_view line) {
    auto j = nlohmann::json::parse(line, nullptr, /*allow_exceptions*/ false);
    return j.is_object() && j.contains("name") && j["name"].is_string();
}

// A line that is not an event may be the rest of one torn by a crash or a
// full disk, with the next event glued to it by an older build: that event
// starts at a later `{"name":` (a quote inside a JSON text is escaped, so
// the sequence cannot come from inside a string). Returns the event, or "".
std::string_view EventAfterTornStart(std::string_view line) {
    constexpr std::string_view kStart = R"({"name":)";
    for (size_t at = line.find(kStart, 1); at != std::string_view::npos; at = line.find(kStart, at + 1))
        if (IsEvent(line.substr(at))) return line.substr(at);
    return {};
}

}  // namespace

int RunEventsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty() || args[0] != "tail" || args.size() > 2) {
        err << kUsage;
        return 2;
    }
    long long count = 10;
    if (args.size() == 2) {
        const std::string& s = args[1];
        auto r = std::from_chars(s.data(), s.data() + s.size(), count);
        if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || count < 0) {
            err << "trundle events tail: N must be a whole number of 0 or more, not \"" << ShownInput(s) << "\"\n";
            return 2;
        }
    }
    const std::filesystem::path path = engine::AnalyticsSink::DefaultPath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        err << "no events recorded yet (" << path.string() << ")\n";
        return 0;
    }
    std::ifstream in(path);
    if (!in) {
        err << "trundle events tail: cannot read " << path.string() << "\n";
        return 1;
    }
    std::deque<std::string> last;
    int damaged = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        if (!IsEvent(line)) {
            ++damaged;
            const std::string_view glued = EventAfterTornStart(line);
            if (glued.empty()) continue;
            line = std::string(glued);
        }
        last.push_back(std::move(line));
        if (static_cast<long long>(last.size()) > count) last.pop_front();
    }
    for (const auto& l : last) out << l << "\n";
    if (damaged > 0) err << "skipped " << damaged << " damaged line" << (damaged == 1 ? "" : "s") << " in " << path.string() << "\n";
    return 0;
}
