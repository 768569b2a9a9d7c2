#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// What the OpenGL ES surfaces ask of the engine's rendering bridge: engine render surfaces wrapped around the
// shell's GL buffers, the framebuffer each pair renders through, the device's back buffer and the scaling
// blit of a lower-resolution target. The bridge installs its implementation when the graphics device starts;
// without one (no device) the shell's buffers are built alone: no engine surfaces, nothing blitted.
class EngineSurfacesGLES {
 public:
  virtual ~EngineSurfacesGLES() = default;
  // NOLINTBEGIN(bugprone-easily-swappable-parameters): the argument order is the bridge's
  virtual RenderSurfaceHandle CreateColorSurface(int api, RenderSurfaceHandle existing, uint32_t texture,
                                                 uint32_t renderbuffer, int width, int height,
                                                 bool use32bitColor, int samples, bool backbuffer) = 0;
  virtual RenderSurfaceHandle CreateDepthSurface(int api, RenderSurfaceHandle existing, uint32_t texture,
                                                 uint32_t renderbuffer, int width, int height,
                                                 bool use24bitDepth, int samples, bool backbuffer) = 0;
  virtual void DestroyColorSurface(int api, RenderSurfaceHandle surface) = 0;
  virtual void DestroyDepthSurface(int api, RenderSurfaceHandle surface) = 0;
  virtual void RegisterFramebuffer(int api, RenderSurfaceHandle color, RenderSurfaceHandle depth,
                                   uint32_t framebuffer) = 0;
  virtual void SetBackbuffer(int api, RenderSurfaceHandle color, RenderSurfaceHandle depth) = 0;
  virtual void BlitToScreen(uint32_t texture, int sourceWidth, int sourceHeight, int targetWidth,
                            int targetHeight) = 0;
  // NOLINTEND(bugprone-easily-swappable-parameters)
  // The shell drew with GL behind the device's back (the OpenGL ES 2 present): its state caches are stale.
  virtual void ForgetDeviceState() = 0;
};

// Null while none is installed.
EngineSurfacesGLES* GetEngineSurfacesGLES();
// Installs the bridge's implementation (null: none). The caller keeps ownership.
void SetEngineSurfacesGLES(EngineSurfacesGLES* surfaces);

// Installs the engine's rendering bridge as the engine surfaces (once the graphics device exists).
void InstallBridgeEngineSurfacesGLES();
