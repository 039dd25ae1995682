#pragma once
// State dumps: the running game written out as JSON (--dump-state), so a run
// can be checked from outside. docs/scripting.md gives the schema.
//
// A document holds the clocks, the input state and every loaded scene with
// every object in it (parents before children): its hierarchy path, active
// flags, world position, Euler rotation and scale, and per component (the
// transform aside) its type name, enabled flag, designer fields from the
// type's Reflect list and the runtime values its ExposeState hook adds;
// then the preference store's keys and the haptic taps asked for, per strength.
//
// References are written by what they name, never by instance id, so two
// runs give the same text: {"object": "Car/Body"}, plus "component": "Type"
// for a component, {"asset": "data/Levels.json"} for an asset, and both
// "asset" and "object" for something inside a prefab.
//
// Numbers are written with 4 decimals at most, trailing zeros dropped ("0.5",
// "2", never "-0"); a number that is not finite is written as null. So the
// same seed, script and fixed frame rate give byte-identical dumps.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/Type.h"

namespace engine {
class World;
}

namespace dump {

// Path globs: '*' matches any run of characters but '/', '**' any run
// including '/', '?' one character but '/'; "**/" matches nothing or any run
// ending in '/'; everything else is literal. "Car" matches only Car, "Car/*"
// its children, "Car/**" everything below it, "**/Start" any object named
// Start. A pattern is compiled once and then matched without recursion or
// backtracking, however long it is (a command line can carry 100 000 stars).
class Glob {
public:
    explicit Glob(std::string_view pattern);
    bool Matches(std::string_view path) const;

private:
    enum class Op : unsigned char { Lit, One, Star, DeepStar, DeepDirs };  // DeepDirs: "**/"
    static bool IsStar(Op op) { return op == Op::Star || op == Op::DeepStar || op == Op::DeepDirs; }
    struct Token {
        Op op;
        char c;  // Lit
    };
    std::vector<Token> tokens_;
    // Scratch for Matches, kept to spare an allocation per object matched.
    mutable std::vector<uint32_t> mark_;  // per state: the step that last added it
    mutable std::vector<uint32_t> live_, nextLive_;
    mutable uint32_t stamp_ = 0;
};

bool GlobMatch(std::string_view pattern, std::string_view path);

// The world's state as the text of one document, written straight from the
// objects (no JSON tree is built). With filters, only objects whose path
// matches one of them are listed; scenes are always listed.
std::string Text(engine::World& world, bool pretty, const std::vector<std::string>& filters = {});

// The same document parsed, for tools and tests that look inside it.
engine::Json Document(engine::World& world, const std::vector<std::string>& filters = {});

// Any JSON value as text in the same format: on one line (JSON lines), or
// indented by two spaces with short lists of values kept on one line.
std::string ToText(const engine::Json& j, bool pretty);

// Writes dumps of a run: one document at exit, or with a sampling period a
// line every `every` seconds of the unscaled clock and a last one at exit.
class Dumper {
public:
    // Opens (and empties) `path`; "-" writes to standard output. Returns
    // null with `error` set when the file cannot be opened. A write that
    // fails is logged once and makes AtExit false; when the reader of a pipe
    // has gone (EPIPE; the app ignores SIGPIPE) the run is also asked to quit,
    // as nothing more can reach it.
    static std::unique_ptr<Dumper> Open(const std::string& path, double every, std::vector<std::string> filters,
                                        std::string& error);
    ~Dumper();

    // Call after every frame: writes a sample line when the unscaled clock
    // has reached a multiple of the period not sampled yet. The sample count
    // is computed from the clock, so a frame spanning any number of periods
    // costs one sample.
    void AfterFrame(engine::World& world);
    // Writes the last document. False (and logged) when writing failed at
    // any point of the run.
    bool AtExit(engine::World& world);

private:
    Dumper() = default;
    void Write(engine::World& world, bool pretty);

    std::string path_;
    int fd_ = -1;          // the file, or standard output's descriptor
    bool ownsFd_ = false;  // closed with the dumper (not standard output)
    double every_ = 0;
    std::vector<std::string> filters_;
    double clock_ = 0;    // unscaled seconds, summed as the world sums them
    double sampled_ = 0;  // periods covered by the samples written so far
    bool failed_ = false;
    std::string buffer_;  // the text of the latest dump
};

}  // namespace dump
