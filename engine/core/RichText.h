#pragma once
// Rich-text markup in log lines, for where the lines are read.
//
// Game code marks up some of its log lines the way UI labels are marked up:
// "<color=green>level_start</color>: <color=grey><b>level_number</b></color>=1".
// The text stays that way in memory (sinks and tests see it verbatim); a
// terminal shows it as ANSI colour and bold, a file or a pipe as plain text.
//
// Recognised tags: <b>, <i>, <color=NAME> or <color=#RRGGBB[AA]>, <size=N>
// and their closing forms. Anything else in angle brackets is ordinary text
// ("<none>", "a < b > c"). Colour names are the usual UI ones (red, green,
// blue, yellow, cyan/aqua, magenta/fuchsia, white, black, grey/gray, silver,
// orange, brown, lime, navy, maroon, olive, purple, teal, darkblue,
// lightblue); an unknown name is dropped with its tag.
#include <string>
#include <string_view>

namespace engine::richtext {

// The text without its markup.
std::string Strip(std::string_view text);

// The text with its markup as ANSI escape sequences; every style opened is
// closed by the end of the text.
std::string ToAnsi(std::string_view text);

}  // namespace engine::richtext
