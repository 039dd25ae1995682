#pragma once
// Registers the steering components under their names for scene files.
void RegisterInputTypes();
