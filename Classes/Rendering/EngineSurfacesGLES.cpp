#include "Classes/Rendering/EngineSurfacesGLES.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Platform/Rendering/SurfaceBridgeGLES.h"

namespace {

EngineSurfacesGLES* g_EngineSurfaces = nullptr;

// The engine's rendering bridge, as the OpenGL ES surfaces call it.
class BridgeEngineSurfacesGLES final : public EngineSurfacesGLES {
 public:
  RenderSurfaceHandle CreateColorSurface(int api, RenderSurfaceHandle existing, uint32_t texture,
                                         uint32_t renderbuffer, int width, int height, bool use32bitColor,
                                         int samples, bool backbuffer) override {
    return PlatformCreateColorSurfaceGLES(api, existing, texture, renderbuffer, width, height, use32bitColor,
                                          samples, backbuffer);
  }
  RenderSurfaceHandle CreateDepthSurface(int api, RenderSurfaceHandle existing, uint32_t texture,
                                         uint32_t renderbuffer, int width, int height, bool use24bitDepth,
                                         int samples, bool backbuffer) override {
    return PlatformCreateDepthSurfaceGLES(api, existing, texture, renderbuffer, width, height, use24bitDepth,
                                          samples, backbuffer);
  }
  void DestroyColorSurface(int api, RenderSurfaceHandle surface) override {
    PlatformDestroyColorSurfaceGLES(api, surface);
  }
  void DestroyDepthSurface(int api, RenderSurfaceHandle surface) override {
    PlatformDestroyDepthSurfaceGLES(api, surface);
  }
  void RegisterFramebuffer(int api, RenderSurfaceHandle color, RenderSurfaceHandle depth,
                           uint32_t framebuffer) override {
    PlatformRegisterFramebufferGLES(api, color, depth, framebuffer);
  }
  void SetBackbuffer(int api, RenderSurfaceHandle color, RenderSurfaceHandle depth) override {
    PlatformSetBackbufferGLES(api, color, depth);
  }
  void BlitToScreen(uint32_t texture, int sourceWidth, int sourceHeight, int targetWidth,
                    int targetHeight) override {
    PlatformBlitToScreenGLES(texture, sourceWidth, sourceHeight, targetWidth, targetHeight);
  }
  void ForgetDeviceState() override { GetRealGfxDevice().InvalidateState(); }
};

}  // namespace

EngineSurfacesGLES* GetEngineSurfacesGLES() {
  return g_EngineSurfaces;
}

void SetEngineSurfacesGLES(EngineSurfacesGLES* surfaces) {
  g_EngineSurfaces = surfaces;
}

void InstallBridgeEngineSurfacesGLES() {
  static BridgeEngineSurfacesGLES bridge;
  SetEngineSurfacesGLES(&bridge);
}
