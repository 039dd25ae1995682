/*
 * Computes a texture tiling from the object's world scale, writes it to the renderer's material
 * and keeps a copy, so the state dump reports the last fit without asking the material.
 */
#include "game/obstacles/UVFitter.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace Quorvi::Trundle::Utils {

void UVFitter::Fit() {
    engine::MeshRenderer* r = renderer.Get();
    if (!r) {
        engine::Log::Error("Field \"renderer\" is empty");
        return;
    }
    const engine::Vector3 s = transform()->lossyScale();
    // For example, a world x scale of 12 with a multiplier of 0.5 gives u = 6 repeats.
    const float u = scaleX ? s.x * tilingMultiplier.x : 1.f;
    const float v = scaleZ ? s.z * tilingMultiplier.y : 1.f;
    fitted_ = {u, v};
    hasFitted_ = true;
    r->material()->SetTextureScale("_MainTex", fitted_);
}

void UVFitter::ExposeState(engine::Json& out) const {
    if (hasFitted_)
        out["tiling"] = engine::Json::array({fitted_.x, fitted_.y});
    else
        out["tiling"] = nullptr;
}

}  // namespace Quorvi::Trundle::Utils
