#pragma once
// The fuzz targets for scene, prefab and data-asset files, shared by the
// seeded mutation test (run by `make test`) and the libFuzzer builds
// (`make fuzz`, one executable per kind).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace asset_fuzz {

enum class Kind { Scene, Prefab, DataAsset };

// Valid files of the kind to start mutating from (the shipped ones and a
// few small ones of this engine's own), and hostile ones: deep nesting,
// numbers beyond a double or a float, prefab chains, ids past the limits.
std::vector<std::string> Seeds(Kind kind);

// Loads `text` as a file of the kind in a fresh world, with the game's types
// registered, the way the game would (a scene is loaded, woken and unloaded;
// a prefab is loaded, instantiated and destroyed; a data asset is loaded).
// Returns an empty string, or what went wrong: an exception other than the
// loader's own error, or a refused file that left objects behind.
std::string CheckOne(Kind kind, const std::uint8_t* data, std::size_t size);

}  // namespace asset_fuzz
