/*
 * Puts the world on screen or into a single PNG. Open() picks a window or an offscreen GL context,
 * builds the renderer after it and adds world systems that pump input and call RenderFrame().
 * RenderFrame() and CaptureNow() both go through WriteScreenshot(), where taken_ limits a run to
 * one capture. The World must outlive the Display, because the destructor removes those systems
 * from it.
 */
#include "engine/render/Display.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/GlContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/Window.h"

namespace engine {

std::unique_ptr<Display> Display::Open(World& world, const DisplayOptions& o, std::string* error) {
    if (error) error->clear();
    bool wantShot = !o.screenshot.empty();
    if (o.headless && !wantShot) return nullptr;

    // An early return below destroys this half-built Display; system ids still at 0 tell the
    // destructor there is nothing to remove.
    std::unique_ptr<Display> d(new Display());
    d->world_ = &world;
    d->options_ = o;
    if (!o.headless) {
        std::string why;
        d->window_ = Window::Open(o.title, o.width, o.height, o.vsync, &why);
        if (!d->window_) {
            Log::Error("No window: " + why + (wantShot ? "; drawing the screenshot offscreen"
                                                       : "; running headless (pass --headless to skip the window)"));
            if (!wantShot) return nullptr;
        }
    }
    // Reached without a window when headless, or when the window failed but a screenshot is still
    // wanted.
    if (!d->window_) {
        std::string why;
        d->offscreen_ = OffscreenGl::Create(&why);
        if (!d->offscreen_) {
            if (error) *error = "cannot draw offscreen: " + why;
            return nullptr;
        }
    }
    d->renderer_ = std::make_unique<Renderer>();
    if (!d->renderer_->Ok()) {
        if (error) *error = "the renderer cannot start: " + d->renderer_->Error();
        return nullptr;
    }
    int w = d->window_ ? d->window_->DrawableWidth() : o.width;
    int h = d->window_ ? d->window_->DrawableHeight() : o.height;
    world.Service<UiOverlay>().screenSize = {float(w), float(h)};

    // The systems keep this raw pointer. It stays valid when the unique_ptr is returned, since the
    // Display itself does not move.
    Display* self = d.get();
    if (d->window_) d->inputSystem_ = world.AddSystem(Stage::InputFeed, [self] { self->window_->PumpEvents(*self->world_); });
    d->renderSystem_ = world.AddSystem(Stage::Render, [self] { self->RenderFrame(); });
    return d;
}

Display::~Display() {
    if (world_) {
        if (inputSystem_) world_->RemoveSystem(inputSystem_);
        if (renderSystem_) world_->RemoveSystem(renderSystem_);
    }
    if (offscreen_) offscreen_->MakeCurrent();
    renderer_.reset();  // GL objects go while their context is current
}

bool Display::PacesFrames() const { return window_ && window_->VsyncOn(); }

void Display::RenderFrame() {
    ++frame_;
    // With screenshotFrame 3, frames 1 and 2 pass and frame 3 is captured, after which taken_
    // blocks the rest. A value of 0 or less captures frame 1.
    const bool due = options_.screenshotAtQuit ? Application::QuitRequested() : frame_ >= options_.screenshotFrame;
    const bool shotDue = !options_.screenshot.empty() && !taken_ && due;
    if (window_) {
        renderer_->Render(*world_, 0, window_->DrawableWidth(), window_->DrawableHeight());
    } else if (shotDue) {
        // Offscreen, only the captured frame is drawn: earlier frames are never seen.
        renderer_->RenderOffscreen(*world_, options_.width, options_.height);
    } else {
        world_->Service<UiOverlay>().screenSize = {float(options_.width), float(options_.height)};
    }
    // Read back before Present(), since a buffer swap leaves the back buffer's contents undefined.
    if (shotDue) {
        WriteScreenshot();
        if (options_.quitAfterScreenshot) Application::Quit();
    }
    if (window_) window_->Present();
}

// Leaves frame_ alone, so the log names the last frame RenderFrame() counted.
void Display::CaptureNow() {
    if (options_.screenshot.empty() || taken_) return;
    if (window_)
        renderer_->Render(*world_, 0, window_->DrawableWidth(), window_->DrawableHeight());
    else
        renderer_->RenderOffscreen(*world_, options_.width, options_.height);
    WriteScreenshot();
}

void Display::WriteScreenshot() {
    // Set before the write, so a failed write is not tried again; failed_ records it.
    taken_ = true;
    Image img = renderer_->ReadPixels();
    std::string why;
    if (WritePng(options_.screenshot, img, &why)) {
        Log::InfoF("Screenshot of frame {} written to {} ({}x{}, {} draw calls)", frame_, options_.screenshot, img.width,
                   img.height, renderer_->Stats().drawCalls);
    } else {
        failed_ = true;
        Log::ErrorF("Cannot write the screenshot {}: {}", options_.screenshot, why);
    }
}

}  // namespace engine
