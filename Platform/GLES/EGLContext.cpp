#include "Platform/GLES/EGLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <stdlib.h>

#include <mutex>

#include "Runtime/Core/Log/Log.h"

struct GLESContext {
  EGLContext context;
  EGLSurface surface;
  int apiVersion;
  EGLConfig config;
  int width;
  int height;
  bool ownsContext;
};

namespace {

// The one display. Mesa reads the OpenGL ES version override once, at the first context; the override is
// set here for an OpenGL ES 2 process only (otherwise Mesa gives 3.2 to every context).
EGLDisplay GetDisplay(int firstApiVersion) {
  static EGLDisplay display = EGL_NO_DISPLAY;
  static std::once_flag once;
  std::call_once(once, [firstApiVersion] {
    if (firstApiVersion == 2) setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 1);
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) return;
    EGLDisplay candidate = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (candidate != EGL_NO_DISPLAY && eglInitialize(candidate, &major, &minor) == EGL_TRUE &&
        eglBindAPI(EGL_OPENGL_ES_API) == EGL_TRUE)
      display = candidate;
  });
  return display;
}

// EGL sorts deeper colour first, so a 5/6/5 request would get an 8-bit configuration: the one whose
// channel sizes match exactly is picked.
EGLConfig ChooseConfig(EGLDisplay display, int apiVersion, GLESColorFormat color) {
  const bool rgb565 = color == GLESColorFormat::kRGB565;
  const EGLint sizes[4] = {rgb565 ? 5 : 8, rgb565 ? 6 : 8, rgb565 ? 5 : 8, rgb565 ? 0 : 8};
  const EGLint attributes[] = {EGL_SURFACE_TYPE,
                               EGL_PBUFFER_BIT,
                               EGL_RENDERABLE_TYPE,
                               apiVersion >= 3 ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_ES2_BIT,
                               EGL_RED_SIZE,
                               sizes[0],
                               EGL_GREEN_SIZE,
                               sizes[1],
                               EGL_BLUE_SIZE,
                               sizes[2],
                               EGL_ALPHA_SIZE,
                               sizes[3],
                               EGL_DEPTH_SIZE,
                               24,
                               EGL_STENCIL_SIZE,
                               8,
                               EGL_NONE};
  constexpr EGLint kMaxConfigs = 64;
  EGLConfig configs[kMaxConfigs] = {};
  EGLint count = 0;
  if (eglChooseConfig(display, attributes, configs, kMaxConfigs, &count) != EGL_TRUE) return nullptr;
  const EGLint names[4] = {EGL_RED_SIZE, EGL_GREEN_SIZE, EGL_BLUE_SIZE, EGL_ALPHA_SIZE};
  for (EGLint i = 0; i < count; ++i) {
    bool exact = true;
    for (int channel = 0; channel < 4 && exact; ++channel) {
      EGLint value = -1;
      eglGetConfigAttrib(display, configs[i], names[channel], &value);
      exact = value == sizes[channel];
    }
    if (exact) return configs[i];
  }
  return nullptr;
}

thread_local GLESContext* t_CurrentContext = nullptr;

}  // namespace

namespace {

GLESContext* CreateContextWithConfig(EGLDisplay display, EGLConfig config, int apiVersion, int width,
                                     int height) {
  const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, apiVersion, EGL_NONE};
  const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  EGLSurface surface = context != EGL_NO_CONTEXT ? eglCreatePbufferSurface(display, config, surfaceAttributes)
                                                 : EGL_NO_SURFACE;
  if (surface == EGL_NO_SURFACE) {
    ErrorString(FormatString("EGL: cannot create an OpenGL ES %d context of %dx%d (error 0x%x)", apiVersion,
                             width, height, eglGetError()));
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    return nullptr;
  }
  return new GLESContext{context, surface, apiVersion, config, width, height, true};
}

}  // namespace

GLESContext* CreateGLESContext(int apiVersion, int width, int height, GLESColorFormat color) {
  EGLDisplay display = GetDisplay(apiVersion);
  EGLConfig config = display != EGL_NO_DISPLAY ? ChooseConfig(display, apiVersion, color) : nullptr;
  if (config == nullptr) {
    ErrorString(
        FormatString("EGL: no OpenGL ES %d display configuration (error 0x%x)", apiVersion, eglGetError()));
    return nullptr;
  }
  return CreateContextWithConfig(display, config, apiVersion, width, height);
}

GLESContext* CreateSharedGLESContext(const GLESContext* share, int width, int height) {
  if (share == nullptr) return nullptr;
  const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  EGLSurface surface =
      eglCreatePbufferSurface(GetDisplay(share->apiVersion), share->config, surfaceAttributes);
  if (surface == EGL_NO_SURFACE) {
    ErrorString(
        FormatString("EGL: cannot create a drawable of %dx%d (error 0x%x)", width, height, eglGetError()));
    return nullptr;
  }
  return new GLESContext{share->context, surface, share->apiVersion, share->config, width, height, false};
}

void DestroyGLESContext(GLESContext* context) {
  if (context == nullptr) return;
  EGLDisplay display = GetDisplay(context->apiVersion);
  eglDestroySurface(display, context->surface);
  if (context->ownsContext) eglDestroyContext(display, context->context);
  delete context;
}

bool MakeCurrentGLESContext(GLESContext* context) {
  EGLDisplay display = GetDisplay(context != nullptr ? context->apiVersion : 2);
  if (display == EGL_NO_DISPLAY) return false;
  const bool made =
      context != nullptr
          ? eglMakeCurrent(display, context->surface, context->surface, context->context) == EGL_TRUE
          : eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) == EGL_TRUE;
  if (made) t_CurrentContext = context;
  return made;
}

GLESContext* GetCurrentGLESContext() {
  return t_CurrentContext;
}

int GetGLESContextAPIVersion(const GLESContext* context) {
  return context != nullptr ? context->apiVersion : 0;
}

void GetGLESContextSurfaceSize(const GLESContext* context, int& width, int& height) {
  width = context != nullptr ? context->width : 0;
  height = context != nullptr ? context->height : 0;
}

void PresentGLESContext(GLESContext* context) {
  if (context != nullptr) eglSwapBuffers(GetDisplay(context->apiVersion), context->surface);
}

void* LookupGLESProcAddress(const char* name) {
  return reinterpret_cast<void*>(eglGetProcAddress(name));
}
