#pragma once
// Registers the screens types by name, so scene files can name them.
void RegisterScreensTypes();
