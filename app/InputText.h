#pragma once
// Text that came from the user (an option value, a script line, a file
// name, a key) as a message can show it: a terminal must not act on it and a
// line must stay readable, however hostile or careless the input.
#include <cstddef>
#include <string>
#include <string_view>

// Control characters are escaped (\n, \r, \t, else \xHH, also DEL and the
// C1 controls U+0080..U+009F), so is a byte that is not UTF-8 (\xHH); text
// past `limit` characters is cut, its first limit - 1 shown and then "…".
std::string ShownInput(std::string_view text, size_t limit = 200);

// True when ShownInput would escape something in the text.
bool NeedsEscaping(std::string_view text);
