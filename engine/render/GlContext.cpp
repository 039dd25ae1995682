/*
 * Opens a windowless OpenGL 3.3 core context through EGL and reports what the driver offers.
 * Create checks each requirement in turn and stops at the first one missing, giving its reason. GL
 * calls act on the calling thread's current context, so MakeCurrent has to come before drawing or
 * reading the version strings. OffscreenGlAvailable runs Create once as a probe and keeps the
 * outcome for the process.
 */
#include "engine/render/GlContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstring>

namespace engine {

namespace {

// Matches whole names between spaces, since strstr alone would also accept a longer one: a search
// for "EGL_foo" hits "EGL_foo_bar", but the '_' after it rejects the hit. A null list, which
// eglQueryString returns on failure, holds nothing.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)); p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

}  // namespace

std::unique_ptr<OffscreenGl> OffscreenGl::Create(std::string* error) {
    const char* clientExts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExts, "EGL_MESA_platform_surfaceless")) {
        Fail(error, "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless); install libegl-mesa0");
        return nullptr;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        Fail(error, "EGL lacks eglGetPlatformDisplayEXT");
        return nullptr;
    }
    EGLDisplay dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, &major, &minor)) {
        Fail(error, "cannot initialise the surfaceless EGL display");
        return nullptr;
    }
    const char* dpyExts = eglQueryString(dpy, EGL_EXTENSIONS);
    if (!HasExtension(dpyExts, "EGL_KHR_no_config_context") || !HasExtension(dpyExts, "EGL_KHR_surfaceless_context")) {
        eglTerminate(dpy);
        Fail(error, "EGL display cannot make a context without a config or surface");
        return nullptr;
    }
    // EGL starts each thread on OpenGL ES, so desktop OpenGL has to be bound before
    // eglCreateContext.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        eglTerminate(dpy);
        Fail(error, "EGL has no desktop OpenGL");
        return nullptr;
    }
    const EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                              EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext ctx = eglCreateContext(dpy, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attribs);
    if (ctx == EGL_NO_CONTEXT) {
        eglTerminate(dpy);
        Fail(error, "EGL cannot make an OpenGL 3.3 core context");
        return nullptr;
    }
    // From here the destructor frees the context, so a failed MakeCurrent needs no cleanup of its
    // own.
    std::unique_ptr<OffscreenGl> gl(new OffscreenGl());
    gl->display_ = dpy;
    gl->context_ = ctx;
    if (!gl->MakeCurrent()) {
        Fail(error, "cannot make the offscreen OpenGL context current");
        return nullptr;
    }
    return gl;
}

OffscreenGl::~OffscreenGl() {
    if (!display_) return;
    // A context still current would only be marked for deletion, so it is released first. This
    // unbinds whatever the calling thread has current; another OffscreenGl must call MakeCurrent
    // again before it draws.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display_, context_);
    // The display is shared process-wide by EGL; terminating it while another
    // OffscreenGl lives would break that one, so it stays initialised.
}

bool OffscreenGl::MakeCurrent() {
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_)) == EGL_TRUE;
}

std::string OffscreenGl::Version() const {
    auto s = glGetString(GL_VERSION);
    return s ? reinterpret_cast<const char*>(s) : "";
}

std::string OffscreenGl::RendererName() const {
    auto s = glGetString(GL_RENDERER);
    return s ? reinterpret_cast<const char*>(s) : "";
}

bool OffscreenGlAvailable(std::string* why) {
    // -1 means not tried, 0 failed, 1 worked. The probe dies at the end of the if block, which
    // leaves the first caller's thread without a current context.
    static int state = -1;
    static std::string reason;
    if (state < 0) {
        auto gl = OffscreenGl::Create(&reason);
        state = gl ? 1 : 0;
    }
    if (why) *why = reason;
    return state == 1;
}

}  // namespace engine
