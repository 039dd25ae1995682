#pragma once
// Registers every game component and data-asset type under the name scene
// files use for it. The app and the test harness call it once at start.
void RegisterGameTypes();
