#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>

#include "app/InputText.h"

namespace {

// A whole decimal number that fits T, the whole text and nothing else.
template <typename T>
bool ReadWhole(const std::string& s, T& v) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, v);
    return b != e && r.ec == std::errc() && r.ptr == e;
}

// A decimal number (1.5, 2e3, +4), the whole text; out of a double's range fails.
bool ReadNumber(const std::string& s, double& v) {
    const char* b = s.data();
    const char* e = b + s.size();
    if (b != e && *b == '+') ++b;  // from_chars takes no plus sign
    auto r = std::from_chars(b, e, v);
    return b != e && r.ec == std::errc() && r.ptr == e;
}

// "1280x720" -> width and height, each 1..16384 pixels.
bool ReadSize(const std::string& s, int& w, int& h) {
    const size_t x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    return ReadWhole(s.substr(0, x), w) && ReadWhole(s.substr(x + 1), h) && w >= 1 && w <= 16384 && h >= 1 &&
           h <= 16384;
}

std::string Quoted(const std::string& value) { return "\"" + ShownInput(value) + "\""; }

std::string Numbers(const NumberArguments& raw, AppOptions& o) {
    if (raw.frames) {
        long long n;
        if (!ReadWhole(*raw.frames, n) || n < 0)
            return "--frames must be a whole number from 0 to " + std::to_string(std::numeric_limits<long long>::max()) +
                   ", not " + Quoted(*raw.frames);
        o.frames = n;
    }
    if (raw.seed) {
        uint32_t n;
        if (!ReadWhole(*raw.seed, n))
            return "--seed must be a whole number from 0 to " + std::to_string(std::numeric_limits<uint32_t>::max()) +
                   ", not " + Quoted(*raw.seed);
        o.seed = n;
    }
    if (raw.fixedFps) {
        double f;
        // At least 0.01: a frame of more than 100 s would overflow the
        // engine's single-precision frame time long before it meant anything.
        if (!ReadNumber(*raw.fixedFps, f) || !(f >= 0.01 && f <= 100000))
            return "--fixed-fps must be a number of frames per second, from 0.01 to 100000, not " +
                   Quoted(*raw.fixedFps);
        o.fixedFps = f;
    }
    if (raw.dumpEvery) {
        double s;
        if (!ReadNumber(*raw.dumpEvery, s) || !(std::isfinite(s) && s > 0))
            return "--dump-every must be a positive number of seconds, not " + Quoted(*raw.dumpEvery);
        o.dumpEvery = s;
    }
    if (raw.races) {
        int n;
        if (!ReadWhole(*raw.races, n) || n < 1)
            return "--races must be a whole number from 1 to " + std::to_string(std::numeric_limits<int>::max()) +
                   ", not " + Quoted(*raw.races);
        o.races = n;
    }
    if (raw.size && !ReadSize(*raw.size, o.width, o.height))
        return "--size must be WxH in pixels, each 1 to 16384, as in 1280x720; not " + Quoted(*raw.size);
    return "";
}

// What a path option names, for the message about an empty value.
struct PathOption {
    const char* name;
    const char* names;  // "a folder", "a file", ...
    const std::string* value;
};

std::string Paths(CLI::App& app, const std::initializer_list<PathOption>& options) {
    for (const PathOption& p : options) {
        const CLI::Option* opt = app.get_option_no_throw(p.name);
        if (!opt || opt->count() == 0) continue;
        if (std::string error = CheckPath(p.name, p.names, *p.value); !error.empty()) return error;
    }
    return "";
}

}  // namespace

std::string CheckPath(const std::string& option, const std::string& names, const std::string& value) {
    if (value.empty()) return option + " needs " + names + ", not an empty value";
    // The game writes its paths into the log and its messages; a control
    // character there would act on the terminal that shows them.
    if (NeedsEscaping(value))
        return option + " " + Quoted(value) + " holds a control character or a byte that is not UTF-8";
    return "";
}

std::string CheckOptions(CLI::App& app, const NumberArguments& raw, AppOptions& o) {
    if (std::string error = Numbers(raw, o); !error.empty()) return error;
    if (std::string error = Paths(app, {{"--scene", "a scene name", &o.scene},
                                        {"--data-dir", "a folder", &o.dataDir},
                                        {"--assets-dir", "a folder", &o.assetsDir},
                                        {"--log-file", "a file", &o.logFile},
                                        {"--screenshot", "a file", &o.screenshot},
                                        {"--dump-state", "a file (or - for standard output)", &o.dumpState}});
        !error.empty())
        return error;
    return Paths(*app.get_subcommand("check-assets"), {{"--assets-dir", "a folder", &o.assetsDir}});
}

int FinishStandardOutput(std::ostream& out, std::ostream& err, int code) {
    errno = 0;
    out.flush();
    if (out) return code;
    const int why = errno;
    err << "trundle: cannot write to standard output" << (why ? std::string(": ") + std::strerror(why) : "") << "\n";
    return 1;
}
