#pragma once
// OpenGL contexts the renderer can draw with.
//
// OffscreenGl is an OpenGL 3.3 core context with no window and no display:
// EGL on Mesa's surfaceless platform (llvmpipe when there is no GPU). The
// renderer draws into a framebuffer object of its own. Used for screenshots,
// tests and benchmarks. The Window (Window.h) makes the on-screen context.
#include <memory>
#include <string>

namespace engine {

class OffscreenGl {
public:
    // Makes the context and makes it current. Returns null and fills `error`
    // when EGL, the surfaceless platform or a 3.3 core context is missing.
    static std::unique_ptr<OffscreenGl> Create(std::string* error = nullptr);
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    bool MakeCurrent();
    // "4.5 (Core Profile) Mesa ..." and "llvmpipe (LLVM ...)".
    std::string Version() const;
    std::string RendererName() const;

private:
    OffscreenGl() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
};

// True when an offscreen context can be made on this machine (cached after
// the first try). Tests skip their rendering checks when it is false.
bool OffscreenGlAvailable(std::string* why = nullptr);

}  // namespace engine
