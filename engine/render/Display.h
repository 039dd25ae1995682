#pragma once
// Display: what the running game shows, plugged into the world's frame.
//
//   window mode     an SDL window; events are pumped at the input stage and
//                   the frame is drawn and presented at the render stage
//   offscreen mode  no window: an EGL surfaceless context draws into a
//                   framebuffer, for screenshots without a display
//   headless        no Display at all; nothing is drawn
//
// A screenshot is the frame numbered `screenshotFrame` (1 = the first frame
// of the run), written as PNG at the end of that frame's render stage; with
// `screenshotAtQuit`, the frame in which the game is asked to quit instead
// (CaptureNow() takes it after the loop when the request came between frames).
#include <memory>
#include <string>

namespace engine {

class World;
class Window;
class OffscreenGl;
class Renderer;

struct DisplayOptions {
    bool headless = false;        // no window; only a screenshot is drawn, offscreen
    int width = 1280, height = 720;
    std::string screenshot;       // PNG path, "" = none
    long long screenshotFrame = 1;
    bool quitAfterScreenshot = false;
    bool screenshotAtQuit = false;  // capture the quitting frame, not screenshotFrame
    bool vsync = true;
    std::string title = "Trundle";
};

class Display {
public:
    // What to show for these options. Returns null with an empty `error` when
    // nothing is to be shown (headless without a screenshot, or a window that
    // cannot open: that is logged and the game runs headless). Returns null
    // with `error` set when a screenshot was asked for and cannot be drawn.
    static std::unique_ptr<Display> Open(World& world, const DisplayOptions& options, std::string* error);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool HasWindow() const { return window_ != nullptr; }
    // A vsynced window: presenting waits for the screen, no extra pacing needed.
    bool PacesFrames() const;
    // The screenshot was due and could not be written (the reason is logged).
    bool Failed() const { return failed_; }
    bool ScreenshotTaken() const { return taken_; }
    // Draws the world as it stands and writes the screenshot, unless one
    // was taken already.
    void CaptureNow();
    Renderer& renderer() { return *renderer_; }

private:
    Display() = default;
    void RenderFrame();
    void WriteScreenshot();

    World* world_ = nullptr;
    DisplayOptions options_;
    std::unique_ptr<OffscreenGl> offscreen_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    int inputSystem_ = 0, renderSystem_ = 0;
    long long frame_ = 0;
    bool failed_ = false, taken_ = false;
};

}  // namespace engine
