#pragma once
// Window: the game's SDL2 window with an OpenGL 3.3 core context.
//
// Resizable, high-DPI aware (the drawable may have more pixels than the
// window has points), vsync on by default, F11 toggles desktop fullscreen.
// PumpEvents feeds the world: keys and the pointer (left mouse or the first
// touch) to Input, focus and minimise to World::NotifyFocus/NotifyPause, the
// close button to Application::Quit.
#include <memory>
#include <string>

#include "engine/math/Math.h"

struct SDL_Window;

namespace engine {

class World;

class Window {
public:
    // Opens the window and makes its context current. Null and a reason in
    // `error` when there is no display or no OpenGL 3.3 core.
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height, bool vsync,
                                        std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void PumpEvents(World& world);
    void Present();
    // Pixels of the back buffer (window size times the display scale).
    int DrawableWidth() const;
    int DrawableHeight() const;
    void SetFullscreen(bool on);
    bool Fullscreen() const { return fullscreen_; }
    bool VsyncOn() const { return vsync_; }

private:
    Window() = default;
    Vector2 ToDrawable(float x, float y) const;  // window points -> drawable pixels

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool vsync_ = false;
    bool minimised_ = false;
    long long finger_ = -1;  // the touch that is the pointer, -1 = none
    void* pad_ = nullptr;    // the SDL_GameController whose left stick steers
    bool padSubsystem_ = false;
};

}  // namespace engine
