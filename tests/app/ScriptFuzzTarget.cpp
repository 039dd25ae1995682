/*
 * Judges the timeline parser on one arbitrary input. CheckOne parses the bytes, hands the accepted
 * actions to CheckAction, then parses the same text again and compares both results with Same. The
 * first broken rule comes back as text and an empty string means a pass, so a test can print the
 * failure, while the libFuzzer entry points at the end abort on it.
 */
#include "tests/app/ScriptFuzzTarget.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>

#include "app/Script.h"

namespace script_fuzz {
namespace {

bool Finite(engine::Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

std::string CheckAction(const script::Action& a) {
    if (a.atFrame ? a.frame < 0 : !(std::isfinite(a.seconds) && a.seconds >= 0)) return "an action at a bad time";
    if (a.line < 1) return "an action without a line number";
    switch (a.kind) {
        case script::Kind::Steer:
            // Written as a negated <= so that NaN is caught: with h = NaN, abs(h) <= 1 is false
            // and the action is reported, while a plain abs(h) > 1 would let it through.
            if (!(std::abs(a.h) <= 1 && std::abs(a.v) <= 1)) return "steering beyond -1..1";
            break;
        case script::Kind::Key:
            if (a.key.empty()) return "a key without a name";
            break;
        case script::Kind::Tap:
        case script::Kind::Press:
        case script::Kind::Release:
            if (a.target.isPoint ? !Finite(a.target.point) : a.target.path.empty()) return "a target that is no point or path";
            break;
        case script::Kind::Drag:
            if (!Finite(a.from) || !Finite(a.to)) return "a drag between points that are not finite";
            if (!(a.duration > 0 && std::isfinite(a.duration))) return "a drag of no time";
            break;
        case script::Kind::TimeScale:
            if (!(a.scale >= 0 && std::isfinite(a.scale))) return "a time scale below 0 or not finite";
            break;
        case script::Kind::Quit:
            break;
    }
    return {};
}

bool Same(const script::Parsed& x, const script::Parsed& y) {
    // Comparing the sizes first keeps the index below within both lists.
    if (x.error != y.error || x.actions.size() != y.actions.size()) return false;
    for (size_t i = 0; i < x.actions.size(); ++i)
        if (x.actions[i].text != y.actions[i].text || x.actions[i].line != y.actions[i].line ||
            x.actions[i].kind != y.actions[i].kind)
            return false;
    return true;
}

}  // namespace

// The numbers sit at the edges: f9223372036854775807 is the largest signed 64-bit value, and 1e308
// and 1e38 are near the top of double and float. A seed may be refused, since a refusal that keeps
// no actions passes CheckOne.
std::vector<std::string> Seeds() {
    return {
        "1.5 steer 1 0; f200 tap MainScreen/Start; 4 quit",
        "0 steer -1 -0.5\n0.25 key space down # hold it\n0.5 key space up\n",
        "f1 press 640,360\nf2 release 640,360\n1 tap \"Main Screen/Start Button\"\n",
        "2 drag 100,200 500,200 0.5; 3 timescale 0; 3.5 timescale 2.5; f10 quit",
        "+1e3 steer 0 0;0 quit",
        "f9223372036854775807 quit",
        "1 tap \"unclosed",
        "1e308 drag 1e38,-1e38 0,0 1e-300",
    };
}

std::string CheckOne(const std::uint8_t* data, std::size_t size) {
    try {
        // The length is given explicitly because fuzz input can contain zero bytes and has no
        // terminator.
        const std::string text(reinterpret_cast<const char*>(data), size);
        const script::Parsed p = script::Parse(text, "fuzz");
        if (!p.ok()) {
            if (!p.actions.empty()) return "a refused timeline kept actions";
        } else {
            for (const script::Action& a : p.actions)
                if (std::string e = CheckAction(a); !e.empty()) return e + ": " + a.Message("");
        }
        if (!Same(p, script::Parse(text, "fuzz"))) return "a second parse of the same text differs";
    } catch (const std::exception& e) {
        return std::string("unexpected exception: ") + e.what();
    }
    return {};
}

}  // namespace script_fuzz

#ifdef TRUNDLE_LIBFUZZER
#include "tests/support/FuzzCorpus.h"
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_support::SeedCorpus(*argc, *argv, script_fuzz::Seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure = script_fuzz::CheckOne(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "script fuzz: %s\n", failure.c_str());
        // libFuzzer takes the abort as a crash and keeps the input that caused it.
        std::abort();
    }
    return 0;
}
#endif
