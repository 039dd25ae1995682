#pragma once
// Registers the scene-file types of the effects: light presets and the
// camera holders.
void RegisterEffectsTypes();
