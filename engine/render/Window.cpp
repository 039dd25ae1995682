/*
 * Opens an SDL window with an OpenGL context and turns SDL's event queue into calls on Input,
 * World and Application. Open builds in a fixed order, video subsystem, attributes, window,
 * context, and the destructor undoes it in reverse. PumpEvents drains the queue without waiting
 * for new events. Between calls minimised_, finger_ and pad_ carry the state that pairs each pause
 * with a resume and follows one touch and one gamepad at a time.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

// Input's key names: SDL's names in lower case ("left", "space", "a").
std::string KeyName(SDL_Keycode key) {
    std::string n = SDL_GetKeyName(key);
    // tolower is undefined for negative values, which the bytes of a non-ASCII key name can be
    // where char is signed, hence the detour through unsigned char.
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, bool vsync, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        return nullptr;
    };
    // Touches are handled as touches; SDL must not also fake mouse clicks from them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // SDL counts subsystem starts, so this one needs exactly one matching quit: in the early
    // returns below, or in the destructor once window_ is set.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("cannot start SDL video (") + SDL_GetError() + ")");
    // Without a display SDL falls back to drivers that show nothing; a window
    // nobody sees is no window. Asking for one by name (SDL_VIDEODRIVER) is fine.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // An SDL_VIDEODRIVER that is set but empty counts as not asked for.
    if (driver && (!asked || !*asked) && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail("there is no display to show it on (SDL found only its " + std::string(driver) +
                    " driver; set DISPLAY or WAYLAND_DISPLAY)");
    }
    // SDL reads these attributes while creating the window and context, so they must be set before
    // both calls.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The constructor is private, so make_unique could not reach it.
    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        // The text is copied first because shutting SDL down may change its last error. The
        // destructor skips its own quit while window_ is null, so the subsystem is released just
        // once.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail("cannot open a window (" + why + ")");
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    // The message is built before w is destroyed on return; its destructor then removes the window
    // and quits the video subsystem.
    if (!w->context_) return fail(std::string("cannot make an OpenGL 3.3 core context (") + SDL_GetError() + ")");
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // Game controllers are optional: without the subsystem the pad simply never steers.
    w->padSubsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // vsync_ records what was granted, not what was asked: it stays false when the driver refuses
    // the interval. The call acts on the current context, so it must follow SDL_GL_MakeCurrent.
    w->vsync_ = vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync) SDL_GL_SetSwapInterval(0);
    Log::InfoF("Window {}x{} on the {} video driver, {}", w->DrawableWidth(), w->DrawableHeight(),
               SDL_GetCurrentVideoDriver(), reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return w;
}

Window::~Window() {
    // The gamepad must be closed before its subsystem quits, and the context deleted before its
    // window.
    if (pad_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
    if (padSubsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (window_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Window::DrawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::DrawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

Vector2 Window::ToDrawable(float x, float y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    // SDL reports the mouse in window points, while Input gets drawable pixels. With a window 800
    // points wide and a drawable of 1600 pixels, x = 100 becomes 100 * 1600 / 800 = 200. The max
    // keeps a zero-sized window from dividing by zero.
    return {x * float(DrawableWidth()) / float(std::max(ww, 1)), y * float(DrawableHeight()) / float(std::max(wh, 1))};
}

void Window::SetFullscreen(bool on) {
    // The flag changes only on success, so the F11 toggle starts from the mode the window is
    // really in.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void Window::Present() { SDL_GL_SwapWindow(window_); }

void Window::PumpEvents(World& world) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                Application::Quit();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED: world.NotifyFocus(true); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: world.NotifyFocus(false); break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        // Minimising and going to the background can both be reported for one
                        // pause; minimised_ lets only the first through. Likewise a window
                        // maximised from its normal size sends no resume.
                        if (!minimised_) world.NotifyPause(true);
                        minimised_ = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        if (minimised_) world.NotifyPause(false);
                        minimised_ = false;
                        break;
                    default: break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                if (!minimised_) world.NotifyPause(true);
                minimised_ = true;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                if (minimised_) world.NotifyPause(false);
                minimised_ = false;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                bool down = e.type == SDL_KEYDOWN;
                // F11 is also passed on to Input below, like other keys. Auto-repeats are dropped
                // in both places, so holding F11 toggles once.
                if (down && !e.key.repeat && e.key.keysym.sym == SDLK_F11) SetFullscreen(!fullscreen_);
                if (!e.key.repeat) Input::SetKey(KeyName(e.key.keysym.sym), down);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // Only one gamepad is held; others that arrive meanwhile are ignored. SDL also
                // sends this event for controllers already plugged in at start, so no separate
                // scan is needed.
                if (!pad_) {
                    pad_ = SDL_GameControllerOpen(e.cdevice.which);
                    if (pad_) Log::InfoF("Gamepad: {}", SDL_GameControllerName(static_cast<SDL_GameController*>(pad_)));
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                // In a removal `which` is an instance id, whereas in the added event it is a
                // device index, so the open pad's instance id has to be looked up to compare.
                if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(static_cast<SDL_GameController*>(pad_))) ==
                                e.cdevice.which) {
                    SDL_GameControllerClose(static_cast<SDL_GameController*>(pad_));
                    pad_ = nullptr;
                    // A closed pad sends no more axis events, so the stick is centred here;
                    // otherwise the last tilt reported would be its final one.
                    Input::SetGamepadStick(0, 0);
                }
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (pad_ && (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)) {
                    auto* pad = static_cast<SDL_GameController*>(pad_);
                    // An event carries one axis but Input takes both, so both are read afresh. A
                    // raw 16384 gives about 0.5.
                    float x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) / 32767.f;
                    float y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY) / 32767.f;
                    Input::SetGamepadStick(x, -y);  // SDL's y grows downwards; ours is up
                }
                break;
            case SDL_MOUSEMOTION:
                // The mouse is ignored while a finger is down, so the two cannot fight over the
                // single pointer.
                if (e.motion.which != SDL_TOUCH_MOUSEID && finger_ < 0)
                    Input::SetPointerPosition(ToDrawable(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && finger_ < 0)
                    Input::SetPointer(e.type == SDL_MOUSEBUTTONDOWN, ToDrawable(float(e.button.x), float(e.button.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions are 0..1 of the window.
                Vector2 p{e.tfinger.x * float(DrawableWidth()), e.tfinger.y * float(DrawableHeight())};
                long long id = static_cast<long long>(e.tfinger.fingerId);
                // The first finger down becomes the pointer, and further ones match neither
                // branch. When it lifts, a finger still resting on the screen does not take over;
                // the next touch down does.
                if (e.type == SDL_FINGERDOWN && finger_ < 0) {
                    finger_ = id;
                    Input::SetPointer(true, p);
                } else if (id == finger_) {
                    if (e.type == SDL_FINGERUP) {
                        Input::SetPointer(false, p);
                        finger_ = -1;
                    } else {
                        Input::SetPointerPosition(p);
                    }
                }
                break;
            }
            default: break;
        }
    }
}

}  // namespace engine
