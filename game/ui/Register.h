#pragma once
// Registers the scene-file types of the UI framework (views, screens, the
// UI manager and its configuration).
void RegisterUiFrameworkTypes();
