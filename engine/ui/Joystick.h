#pragma once
// Joystick: the on-screen stick, and the steering source of the game.
//
// The component sits on the touch zone: a rectangle with a graphic (it may be
// fully transparent) that takes the press. `background` is a child of the
// zone (the stick's ring) and `handle` a child of the background anchored at
// its centre. While pressed, the vector from the ring's centre to the
// pointer, in units of the ring's radius, is the input: clamped to length 1
// (the handle stops at handleRange radii), zero inside the dead zone, and with
// axisOptions masking an axis out.
//
//   Fixed     the ring stays where the designer put it
//   Floating  the ring jumps to where the press began and, with hideWhenIdle,
//             is hidden while the stick is not held
//
// On desktop the arrow keys, A/D and W/S (or a gamepad's left stick) move
// the stick while it is not held by the pointer and nothing that blocks the
// pointer covers the middle of the zone: a full-screen panel over the stick
// (a pause or finish screen) stops the keys steering, as it stops a thumb. After the pointer has been routed each frame the value is
// fed into Input::SetSteering whenever it changes, before the fixed steps
// that read it.
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Joystick : public Behaviour, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    enum class Mode { Fixed, Floating };
    enum class AxisOptions { Both, Horizontal, Vertical };

    Mode mode = Mode::Fixed;
    AxisOptions axisOptions = AxisOptions::Both;
    float handleRange = 1;  // handle travel, in ring radii
    float deadZone = 0;     // input length (0..1) below which the stick reads 0
    bool snapX = false;     // report the horizontal axis as -1, 0 or 1
    bool snapY = false;
    bool hideWhenIdle = false;  // Floating: hide the ring while not held
    bool readKeys = true;       // arrow keys, A/D, W/S while the pointer does not hold it
    bool feedSteering = true;   // write the value into Input's steering pair
    Ref<RectTransform> background;
    Ref<RectTransform> handle;

    static void Reflect(Fields& f) {
        Behaviour::Reflect(f);
        f.Add("mode", &Joystick::mode)
            .Add("axisOptions", &Joystick::axisOptions)
            .Add("handleRange", &Joystick::handleRange)
            .Add("deadZone", &Joystick::deadZone)
            .Add("snapX", &Joystick::snapX)
            .Add("snapY", &Joystick::snapY)
            .Add("hideWhenIdle", &Joystick::hideWhenIdle)
            .Add("readKeys", &Joystick::readKeys)
            .Add("feedSteering", &Joystick::feedSteering)
            .Add("background", &Joystick::background)
            .Add("handle", &Joystick::handle);
    }

    // The stick's value, -1..1, 0 at rest, snapping applied.
    float Horizontal() const;
    float Vertical() const;
    Vector2 Direction() const { return {Horizontal(), Vertical()}; }
    // The unsnapped pointer input (zero when not held).
    Vector2 RawInput() const { return input_; }
    bool IsHeld() const { return held_; }
    // Whether a blocking element drew over the zone's centre at the latest
    // pointer pass (keys are ignored then).
    bool IsCovered() const { return covered_; }
    // State dumps: "value" [x, y], "held", "covered".
    void ExposeState(Json& out) const override;

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

private:
    void AfterPointer();
    float Snap(float value, int axis) const;
    Vector2 KeyInput() const;
    Vector2 Value() const;  // pointer input while held, else keys

    Vector2 input_{0, 0};
    Vector2 keys_{0, 0};
    Vector2 fed_{0, 0};
    bool held_ = false;
    bool covered_ = false;
    bool subscribed_ = false;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::Joystick::Mode, {{engine::Joystick::Mode::Fixed, "Fixed"}, {engine::Joystick::Mode::Floating, "Floating"}});
ENGINE_ENUM_NAMES(engine::Joystick::AxisOptions, {{engine::Joystick::AxisOptions::Both, "Both"},
                                                  {engine::Joystick::AxisOptions::Horizontal, "Horizontal"},
                                                  {engine::Joystick::AxisOptions::Vertical, "Vertical"}});
