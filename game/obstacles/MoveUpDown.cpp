/*
 * Runs the piston as a coroutine that changes the coefficient once per frame and has Place turn it
 * into a world position. Play and OnDisable share one routine handle, so at most one cycle moves
 * the object.
 */
#include "game/obstacles/MoveUpDown.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Quorvi::Tumbleway::Utility {

void MoveUpDown::TakeOriginalPosition() {
    originalPos = transform()->position();
    hasOriginalPos = true;
}

// The bottom is taken once: on the first frame, or by an earlier Play() (a
// scene may start the piston before its first frame), never after it moved.
void MoveUpDown::Start() {
    if (!hasOriginalPos) TakeOriginalPosition();
}

void MoveUpDown::OnDisable() {
    if (routine) engine::StopRoutine(this, routine);
    routine = {};
}

void MoveUpDown::Play() {
    // A replay after a stop keeps the first bottom, even if the piston halted halfway up.
    if (!hasOriginalPos) TakeOriginalPosition();
    if (routine) engine::StopRoutine(this, routine);
    routine = engine::StartRoutine(this, Cycle());
}

void MoveUpDown::Place() {
    transform()->SetPosition({originalPos.x, originalPos.y + coefficient * height, originalPos.z});
}

engine::Routine MoveUpDown::Cycle() {
    // Waited once per Play(), not once per cycle.
    co_await engine::WaitForSeconds(shift);
    for (;;) {
        coefficient = 0;
        while (coefficient < 1) {
            // The clamp lets the loop end exactly on 1: at speed 1 with 0.4 s frames the steps are
            // 0.4, 0.8, 1.
            coefficient = std::clamp(coefficient + engine::Time::deltaTime * speed, 0.f, 1.f);
            Place();
            co_await engine::NextFrame();
        }
        co_await engine::WaitForSeconds(delayInPeriod);
        coefficient = 1;
        while (coefficient > 0) {
            coefficient = std::clamp(coefficient - engine::Time::deltaTime * speed, 0.f, 1.f);
            Place();
            co_await engine::NextFrame();
        }
        co_await engine::WaitForSeconds(delayInPeriod);
    }
}

void MoveUpDown::ExposeState(engine::Json& out) const {
    out["originalPos"] = engine::Json::array({originalPos.x, originalPos.y, originalPos.z});
    out["coefficient"] = coefficient;
    out["playing"] = IsPlaying();
}

}  // namespace Quorvi::Tumbleway::Utility
