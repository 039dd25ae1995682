#pragma once
// UiParticles: draws the ParticleSystem on its object inside a canvas, as
// quads of the UI draw list at the object's place in the hierarchy, so a
// burst of coins or rays can sit between two panels, under the canvas
// groups' alpha and inside masks like any other graphic.
//
// The particle system runs as usual (scaled time, bursts, rates), but its
// units are read as canvas units (reference pixels): startSpeed in units per
// second, startSize and endSize in units, gravity in units per second squared
// pulling down the screen. Positions are taken in the object's own space, the
// rectangle's pivot at the origin; x is right and y is up on the screen, and
// z (the cone's axis, out of the screen) is dropped, so the cone shows as a
// spray all around the emitter: coneAngle 90 spreads it evenly in every
// direction. While this component is enabled the 3D renderer leaves the
// system alone.
//
// Each particle is a square of its size, tinted by the particle's colour
// times `color`, showing `sprite` (a coin) or, with none, a soft round dot.
// Particles do not take the pointer unless raycastTarget is set (then the
// whole rectangle does, as for an image).
#include "engine/ui/Image.h"

namespace engine {

class ParticleSystem;

class UiParticles : public Graphic {
public:
    Ref<Sprite> sprite;  // absent = a soft round dot

    UiParticles() { raycastTarget = false; }

    static void Reflect(Fields& f) {
        Graphic::Reflect(f);
        f.Add("sprite", &UiParticles::sprite);
    }

    void OnEnable() override;
    void OnDisable() override;
    void Build(const UiRect& rect, const UiBuildContext& ctx, std::vector<UiLocalQuad>& out) override;

    // The system drawn: the one on this object, or null.
    ParticleSystem* System() const;
    // The dot drawn when there is no sprite (one coverage channel).
    static UiTextureHandle DotTexture();
};

}  // namespace engine
