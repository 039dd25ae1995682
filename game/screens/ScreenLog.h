#pragma once
// Log lines of the game's screens. A screen that misses a designer-set
// reference says which component, on which object, in which scene file, so
// the fix can be found without a debugger:
//   MainScreen on "Menu" in "scenes/L1.json": no startButton set; the race cannot be started
#include <string>

#include "engine/core/Component.h"

namespace Quorvi::Trundle::UI::Screens {

// "<type> on \"<object>\" in \"<scene file>\"" (the scene's name for a scene made in code).
std::string Where(const engine::Component* self, const char* type);
// An error line: Where(self, type) + ": " + what.
void LogScreenError(const engine::Component* self, const char* type, const std::string& what);
void LogScreenWarning(const engine::Component* self, const char* type, const std::string& what);

}  // namespace Quorvi::Trundle::UI::Screens
