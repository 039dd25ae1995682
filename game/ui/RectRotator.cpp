/*
 * Turns a rectangle with a routine that adds one frame's worth of rotation, writes it and waits
 * for the next frame. Play and Stop control that routine through the `spin` handle.
 */
#include "game/ui/RectRotator.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace Quorvi::UI::AddOns {

void RectRotator::Play() {
    if (spin.IsRunning() || !isActiveAndEnabled()) return;
    spin = engine::StartRoutine(this, Spin());
}

void RectRotator::Stop() {
    if (spin) engine::StopRoutine(this, spin);
    spin = {};
}

void RectRotator::OnDisable() { Stop(); }

engine::Routine RectRotator::Spin() {
    angle = 0;
    for (;;) {
        // Wrapped so that a long spin keeps its precision.
        angle = std::fmod(angle + engine::Time::deltaTime * rotationSpeed, 360.f);
        // fmod keeps the sign of its first argument, so a negative speed can give -30, which
        // becomes 330 here.
        if (angle < 0) angle += 360.f;
        if (engine::RectTransform* rt = rotationRect.Get())
            rt->transform()->SetRotation(engine::math::AngleAxis(angle, {0, 0, 1}));
        co_await engine::NextFrame();
    }
}

void RectRotator::ExposeState(engine::Json& out) const {
    View::ExposeState(out);
    out["angle"] = angle;
    out["playing"] = IsPlaying();
}

}  // namespace Quorvi::UI::AddOns
