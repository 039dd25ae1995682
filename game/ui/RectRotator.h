#pragma once
// RectRotator: spins a UI rectangle about the screen's z axis at a steady
// rate (a loading wheel, a shining ray behind a reward). Play starts the spin
// from angle 0 unless it already spins; Stop, or disabling the rotator, ends
// it, and the next Play starts again from 0. The spin follows scaled frame
// time, so it halts while the game is paused.
#include "engine/async/Routine.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/View.h"

namespace Quorvi::UI::AddOns {

class RectRotator : public QuorviLab::UIBuilder::Core::UIElements::View {
public:
    // ---- designer data ----
    engine::Ref<engine::RectTransform> rotationRect;  // the rectangle to spin
    float rotationSpeed = 0;                          // degrees per second

    // Needs an active, enabled rotator; otherwise does nothing.
    void Play();
    void Stop();

    bool IsPlaying() const { return spin.IsRunning(); }
    float Angle() const { return angle; }

    void OnDisable() override;
    void ExposeState(engine::Json& out) const override;

    static void Reflect(engine::Fields& f) {
        View::Reflect(f);
        f.Add("rotationRect", &RectRotator::rotationRect).Add("rotationSpeed", &RectRotator::rotationSpeed);
    }

private:
    engine::Routine Spin();

    engine::RoutineHandle spin;  // the running spin; empty when stopped
    float angle = 0;             // degrees, kept in [0, 360)
};

}  // namespace Quorvi::UI::AddOns
