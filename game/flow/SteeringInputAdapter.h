#pragma once
// An input adapter over the engine's steering pair, the value every steering
// source feeds: the on-screen joystick (and the keys through it), scripted
// runs and the headless autostart. Both axes are handed on unchanged.
#include "engine/input/Input.h"
#include "game/input/InputAdapter.h"

namespace Quorvi::Trundle {

class SteeringInputAdapter : public ::VizuDide::InputAdapter {
public:
    float GetHorizontalAxis() override { return engine::Input::Steering().x; }
    float GetVerticalAxis() override { return engine::Input::Steering().y; }
    static void Reflect(engine::Fields& f) { InputAdapter::Reflect(f); }
};

}  // namespace Quorvi::Trundle
