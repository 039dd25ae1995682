/*
 * Draws the particles of the ParticleSystem on the same object as UI quads. Enabling and disabling
 * the component hands the system over through its drawnByUi flag, and Build sets the flag again
 * before it emits one tinted square per particle. The texture comes from the sprite or from a dot
 * made once and shared by all instances.
 */
#include "engine/ui/UiParticles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Effects.h"

namespace engine {

ParticleSystem* UiParticles::System() const { return GetComponent<ParticleSystem>(); }

void UiParticles::OnEnable() {
    if (ParticleSystem* ps = System()) ps->drawnByUi = true;
}

void UiParticles::OnDisable() {
    if (ParticleSystem* ps = System()) ps->drawnByUi = false;
}

UiTextureHandle UiParticles::DotTexture() {
    // Made on the first call and kept for the life of the program, so later calls return the same
    // handle.
    static UiTextureHandle dot = [] {
        const int n = 32;
        UiTextureHandle t = MakeUiTexture(n, n, 1);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Pixel centres mapped to -1..1: column 0 of 32 gives -0.96875, which keeps the
                // dot symmetric.
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                // Solid to 60% of the radius, then fading to the rim.
                float a = std::clamp((1.f - d) / 0.4f, 0.f, 1.f);
                t->pixels[static_cast<size_t>(y) * n + x] = static_cast<uint8_t>(std::lround(a * 255));
            }
        t->version = 1;
        return t;
    }();
    return dot;
}

void UiParticles::Build(const UiRect&, const UiBuildContext&, std::vector<UiLocalQuad>& out) {
    ParticleSystem* ps = System();
    if (!ps) return;
    ps->drawnByUi = true;  // also when the system was added after this component
    if (ps->Particles().empty()) return;
    UiTextureHandle tex;
    Vector2 uv0{0, 0}, uv1{1, 1};
    if (sprite) {
        tex = sprite->Texture();
        sprite->RegionUv(uv0, uv1);
    }
    // Also reached when a sprite has no texture; its region is then reset, since the dot fills its
    // whole image.
    if (!tex) {
        tex = DotTexture();
        uv0 = {0, 0};
        uv1 = {1, 1};
    }
    const Transform* t = transform();
    for (const ParticleSystem::Particle& p : ps->Particles()) {
        // Own space of the rectangle: the object's local frame, z dropped.
        Vector3 local = ps->simulationSpace == SimulationSpace::Local ? p.position
                                                                     : t->InverseTransformPoint(ps->WorldPosition(p));
        // Negative sizes count as zero, and such particles are skipped.
        float half = std::max(ps->SizeOf(p), 0.f) * 0.5f;
        if (half <= 0) continue;
        Vector2 c{local.x, local.y};
        Color pc = ps->ColorOf(p);
        Color tint{pc.r * color.r, pc.g * color.g, pc.b * color.b, pc.a * color.a};
        out.push_back(MakeLocalQuad(c - Vector2(half, half), c + Vector2(half, half), uv0, uv1, tint, tex));
    }
}

}  // namespace engine
