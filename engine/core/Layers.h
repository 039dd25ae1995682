#pragma once
// Layer names. A game object's layer is a number 0..31; names are how
// designer data and code refer to them. Unnamed layers have the empty name.
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
public:
    // The layer with this name, or -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    // The layer's name; "" for an unnamed layer or a number outside 0..31.
    static std::string LayerToName(int layer);
    // Names a layer (numbers outside 0..31 are ignored). The built-in names
    // are "Default" (0), "TransparentFX" (1), "Ignore Raycast" (2), "Water"
    // (4) and "UI" (5).
    static void SetLayerName(int layer, std::string name);
    // The bit mask of the named layers; unknown names add nothing.
    static unsigned GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
