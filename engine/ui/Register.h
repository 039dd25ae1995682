#pragma once
// Registers the UI toolkit's component and asset types under the names scene files use.
namespace engine {
void RegisterUiTypes();
}
