#pragma once
// The command-line checks CLI11 does not make: numbers are read strictly, so
// a value past its type's range is refused rather than clamped; a path option
// given an empty value (which would mean the default: the player's own saves)
// or one holding control characters is refused; and a command's standard
// output is checked once it has printed.
#include <iosfwd>
#include <optional>
#include <string>

#include "app/App.h"

namespace CLI {
class App;
}

// The numeric options as typed on the command line; CheckOptions reads them.
struct NumberArguments {
    std::optional<std::string> frames, fixedFps, seed, dumpEvery, size, races;
};

// Reads the numbers in `raw` into `o` and checks every path option given to
// `app` or its subcommands. Returns "" when all hold, else a message naming
// the option and showing its value (to be prefixed with "trundle: ").
std::string CheckOptions(CLI::App& app, const NumberArguments& raw, AppOptions& o);

// The check of one path option's value: "" when it may be used, else the
// message. `names` says what the option names ("a folder").
std::string CheckPath(const std::string& option, const std::string& names, const std::string& value);

// Ends a command that printed to `out` (standard output): flushes it, and
// when anything could not be written says so on `err` and returns 1;
// otherwise returns `code`.
int FinishStandardOutput(std::ostream& out, std::ostream& err, int code);
