#pragma once
namespace engine {
// Registers figures, animators, clips, controllers and ragdolls under their
// names for scene and asset files.
void RegisterAnimTypes();
}  // namespace engine
