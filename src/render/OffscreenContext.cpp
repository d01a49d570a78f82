/*
 * Brings up EGL step by step: display, API, config, context, then making it current without a
 * surface. Each failure records its reason and returns early, leaving valid_ false. Handles are
 * stored as soon as they exist, so the destructor can undo a start that stopped halfway.
 */
#include "render/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <fmt/format.h>

namespace heist {

OffscreenContext::OffscreenContext(Api api) {
  EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) {
    error_ = "no surfaceless EGL display";
    return;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) {
    error_ = fmt::format("eglInitialize failed (0x{:x})", eglGetError());
    return;
  }
  // Stored only once initialised: the destructor takes a null display_ to mean there is nothing to
  // terminate.
  display_ = display;
  const bool es = api == Api::GLES30;
  const EGLint renderable = es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT;
  const EGLint esAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  const EGLint glAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                              EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  const EGLint* contextAttribs = es ? esAttribs : glAttribs;
  // Must come before eglCreateContext, which creates a context for whichever API is bound on this
  // thread.
  if (!eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
    error_ = "eglBindAPI failed";
    return;
  }
  // A surfaceless display has no window configs; ask for none of any kind.
  const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, renderable, EGL_SURFACE_TYPE, EGL_DONT_CARE, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // The call can succeed with no match, so the count is checked too.
  if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
    error_ = "no EGL config for GL";
    return;
  }
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
  if (context == EGL_NO_CONTEXT) {
    error_ = fmt::format("eglCreateContext failed (0x{:x})", eglGetError());
    return;
  }
  context_ = context;
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    error_ = fmt::format("eglMakeCurrent failed (0x{:x})", eglGetError());
    return;
  }
  valid_ = true;
}

OffscreenContext::~OffscreenContext() {
  if (!display_) return;
  auto display = static_cast<EGLDisplay>(display_);
  // A context that is still current would only be marked for deletion, so it is released first.
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_) eglDestroyContext(display, static_cast<EGLContext>(context_));
  eglTerminate(display);
}

}  // namespace heist
