/*
 * Turns the on-screen joystick or the keyboard into two steering axes. The adapter asks the
 * joystick again on each call and caches nothing, while the wrapper polls the keys through one
 * shared helper.
 */
#include "game/input/InputAdapter.h"

#include "engine/input/Input.h"
#include "engine/ui/Joystick.h"

namespace VizuDide {

namespace {
// Opposite keys cancel: "left" and "d" held together give 1 - 1 = 0. Two keys for the same side do
// not add up, so "right" with "d" still gives 1.
float KeyAxis(const char* negA, const char* negB, const char* posA, const char* posB) {
    float v = 0;
    if (engine::Input::GetKey(posA) || engine::Input::GetKey(posB)) v += 1;
    if (engine::Input::GetKey(negA) || engine::Input::GetKey(negB)) v -= 1;
    return v;
}
}  // namespace

float JoystickPackInputAdapter::GetHorizontalAxis() {
    engine::Joystick* j = joystick.Get();
    return j ? j->Horizontal() : 0.f;
}

float JoystickPackInputAdapter::GetVerticalAxis() {
    engine::Joystick* j = joystick.Get();
    return j ? j->Vertical() : 0.f;
}

void JoystickPackInputAdapter::Reflect(engine::Fields& f) {
    InputAdapter::Reflect(f);
    f.Add("joystick", &JoystickPackInputAdapter::joystick);
}

float InputManagerWrapper::GetHorizontalAxis() { return KeyAxis("left", "a", "right", "d"); }
float InputManagerWrapper::GetVerticalAxis() { return KeyAxis("down", "s", "up", "w"); }

}  // namespace VizuDide
