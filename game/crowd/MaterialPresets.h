#pragma once
// MaterialPresets: the colour materials of cars' dudes, one per colour type,
// and the colour currently chosen for the player's dudes.
#include <vector>

#include "engine/reflect/Assets.h"
#include "engine/render/Material.h"
#include "game/crowd/Enums.h"

namespace Quorvi::Trundle {

class MaterialPresets : public engine::Asset {
public:
    // Indexed by MaterialColorType (Default = 0 ... Violet = 7).
    std::vector<engine::Ref<engine::Material>> materials;
    // The player's dudes' colour; the skin shop reads and writes it.
    Enums::MaterialColorType currentMaterial = Enums::MaterialColorType::Default;

    // The material of a colour; null for a colour the list does not reach
    // (negative values too), which leaves a renderer without a material.
    engine::Material* GetMaterial(Enums::MaterialColorType type) const {
        int i = static_cast<int>(type);
        if (i < 0 || static_cast<size_t>(i) >= materials.size()) return nullptr;
        return materials[static_cast<size_t>(i)].Get();
    }

    static void Reflect(engine::Fields& f) {
        Asset::Reflect(f);
        f.Add("materials", &MaterialPresets::materials).Add("currentMaterial", &MaterialPresets::currentMaterial);
    }
};

}  // namespace Quorvi::Trundle
