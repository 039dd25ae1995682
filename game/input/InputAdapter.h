#pragma once
// Steering sources. The player's controller and the main menu read the two
// axes through an adapter and never see the joystick itself.
#include "engine/core/GameObject.h"

namespace engine {
class Joystick;
}

namespace VizuDide {

class IDoInput {
public:
    virtual ~IDoInput() = default;
    virtual float GetHorizontalAxis() = 0;
    virtual float GetVerticalAxis() = 0;
};

// A neutral adapter: both axes read 0.
class InputAdapter : public engine::Behaviour, public IDoInput {
public:
    float GetHorizontalAxis() override { return 0; }
    float GetVerticalAxis() override { return 0; }
    static void Reflect(engine::Fields& f) { Behaviour::Reflect(f); }
};

// The on-screen joystick's values, unchanged (snapped when the joystick's
// snap option asks for it); 0 on both axes without a joystick.
class JoystickPackInputAdapter : public InputAdapter {
public:
    engine::Ref<engine::Joystick> joystick;  // the on-screen stick (it also reads the keys on desktop)
    float GetHorizontalAxis() override;
    float GetVerticalAxis() override;
    static void Reflect(engine::Fields& f);
};

// The named virtual axes "Horizontal" and "Vertical": arrows or A/D and
// W/S on the keyboard, -1..1.
class InputManagerWrapper {
public:
    static float GetHorizontalAxis();
    static float GetVerticalAxis();
};

}  // namespace VizuDide
