#pragma once
// UVFitter: makes a stretched surface (a road strip, a wall) tile its
// texture instead of smearing it. On the first frame Fit() sets the main
// texture tiling of the renderer's own material to the object's world scale
// (x for u, z for v) times `tilingMultiplier`; an axis whose flag is off
// tiles once. The renderer gets a material of its own, so others sharing
// the material keep theirs.
#include "engine/core/GameObject.h"
#include "engine/render/RenderComponents.h"

namespace Quorvi::Trundle::Utils {

class UVFitter : public engine::Behaviour {
public:
    // ---- designer data ----
    engine::Ref<engine::MeshRenderer> renderer;
    engine::Vector2 tilingMultiplier{1, 1};
    bool scaleX = true;  // u follows the world x scale
    bool scaleZ = true;  // v follows the world z scale

    void Start() override { Fit(); }
    // Without a renderer: logs "Field \"renderer\" is empty" and does nothing.
    void Fit();

    // "tiling": the tiling it last set, or null before a fit.
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        Behaviour::Reflect(f);
        f.Add("renderer", &UVFitter::renderer)
            .Add("tilingMultiplier", &UVFitter::tilingMultiplier)
            .Add("scaleX", &UVFitter::scaleX)
            .Add("scaleZ", &UVFitter::scaleZ)
            .Method("Fit", &UVFitter::Fit);
    }

private:
    engine::Vector2 fitted_{1, 1};
    bool hasFitted_ = false;
};

}  // namespace Quorvi::Trundle::Utils
