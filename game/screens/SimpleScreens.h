#pragma once
// Screens with little or nothing of their own: the loading screen (shown
// alone while a level loads), the joystick screen, and the effect screen
// with its finish particles.
#include "engine/render/Effects.h"
#include "game/ui/ScreenView.h"

namespace Quorvi::Trundle::UI::Screens {

class LoadingScreen : public QuorviLab::UIBuilder::Core::UIElements::ScreenView {
public:
    static void Reflect(engine::Fields& f) { ScreenView::Reflect(f); }
};

}  // namespace Quorvi::Trundle::UI::Screens

class JoystickScreen : public QuorviLab::UIBuilder::Core::UIElements::ScreenView {
public:
    static void Reflect(engine::Fields& f) { ScreenView::Reflect(f); }
};

class EffectScreen : public QuorviLab::UIBuilder::Core::UIElements::ScreenView {
public:
    engine::Ref<engine::ParticleSystem> finishParticle;

    // Plays the finish particles (nothing without them).
    void FinishParticle() {
        if (engine::ParticleSystem* p = finishParticle.Get()) p->Play();
    }

    static void Reflect(engine::Fields& f) {
        ScreenView::Reflect(f);
        f.Add("finishParticle", &EffectScreen::finishParticle);
    }
};
