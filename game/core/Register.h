#pragma once
// Registers the scene-file types of the core layer.
void RegisterCoreTypes();
