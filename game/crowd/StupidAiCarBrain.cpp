#include "game/crowd/StupidAiCarBrain.h"

namespace Quorvi::Trundle {

void StupidAiCarBrain::Start() {}

void StupidAiCarBrain::Decide() {}

void StupidAiCarBrain::StopLoop() {
    if (loop_) engine::StopRoutine(this, loop_);
    loop_ = {};
}

void StupidAiCarBrain::ExposeState(engine::Json& out) const { out["outputXJoystickAxis"] = outputXJoystickAxis; }

void StupidAiCarBrain::Reflect(engine::Fields& f) { AiBrainBase::Reflect(f); }

}  // namespace Quorvi::Trundle
