#pragma once
// Input: what the player is doing, as game code reads it.
//
// Every source of input (the window's keyboard and mouse, the on-screen
// joystick, a scripted timeline) feeds this one state, at the input stage of
// a frame; game code reads it from anywhere in the frame. The state belongs
// to the current world, so a fresh world starts with nothing held. Reading
// with no world, or before anything was fed, gives the resting values.
//
// Keys are named in lower case: "space", "left", "right", "up", "down",
// "escape", "return", "a".."z", "0".."9". Names are matched without regard to
// case. A key fed down reads:
//     GetKeyDown  in the frame it went down only,
//     GetKey      from that frame until it is fed up,
//     GetKeyUp    in the frame it went up only.
// Feeding between frames (a test, a tool) counts for the next frame.
//
// Steering is the joystick's value pair, horizontal (+1 = full right) and
// vertical (+1 = full forward), each clamped to -1..1. It holds until fed
// again; a source that lets go feeds (0, 0).
//
// The pointer is the first touch or the left mouse button: held, went down,
// went up (same frame rules as keys) and its position in pixels. Until the
// window and the canvas exist, the position is whatever the feeder wrote.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Math.h"

namespace engine {

class Input : public WorldService {
public:
    explicit Input(World& world);

    // ---- reading (game code) ----
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    // Keys held now, in name order.
    static std::vector<std::string> HeldKeys();

    // (horizontal, vertical), each in -1..1; (0, 0) at rest.
    static Vector2 Steering();
    // A gamepad's left stick, (right, up) in -1..1, raw (no dead zone);
    // (0, 0) when no pad is connected.
    static Vector2 GamepadStick();

    static bool GetPointer();      // held
    static bool GetPointerDown();  // went down this frame
    static bool GetPointerUp();    // went up this frame
    static Vector2 PointerPosition();

    // ---- feeding (window, joystick, script) ----
    // Feeding a key that is already in that state changes nothing.
    static void SetKey(std::string_view name, bool down);
    // Values outside -1..1 are clamped; a value that is not a number reads 0.
    static void SetSteering(float horizontal, float vertical);
    static void SetGamepadStick(float right, float up);  // clamped like steering
    // Moves the pointer without pressing or releasing it.
    static void SetPointerPosition(Vector2 position);
    // Presses or releases the pointer at a position.
    static void SetPointer(bool down, Vector2 position);

private:
    struct Button {
        bool held = false;
        int downFrame = -1;  // frame number of the latest press
        int upFrame = -1;    // frame number of the latest release
    };
    static Input* Find();
    static Input& Get();
    int FeedFrame() const;  // the frame a change fed now belongs to
    void Feed(Button& b, bool down) const;
    bool WentDown(const Button& b) const;
    bool WentUp(const Button& b) const;

    World& world_;
    std::map<std::string, Button, std::less<>> keys_;
    Vector2 steering_{0, 0};
    Vector2 gamepadStick_{0, 0};
    Button pointer_;
    Vector2 pointerPosition_{0, 0};
};

}  // namespace engine
