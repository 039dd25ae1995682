#pragma once
namespace engine {
// Registers the navigation components under their names for scene files.
void RegisterNavTypes();
}  // namespace engine
