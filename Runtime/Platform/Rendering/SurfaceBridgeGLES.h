#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The engine render surfaces the shell lays over its OpenGL ES buffers, on the device of the API number (1
// and 2 the OpenGL ES 2 device, any other the OpenGL ES 3 one). The GL names stay the shell's: destroying a
// surface frees only the engine's record. Main thread, in the display's context, with the device started.

// NOLINTBEGIN(bugprone-easily-swappable-parameters): the shell's argument order
// Reuses `existing` (its texture ID) or makes a new record; a texture name is entered in the texture-ID map.
RenderSurfaceHandle PlatformCreateColorSurfaceGLES(int api, RenderSurfaceHandle existing, uint32_t texture,
                                                   uint32_t renderbuffer, int width, int height,
                                                   bool use32bitColor, int samples, bool backbuffer);
RenderSurfaceHandle PlatformCreateDepthSurfaceGLES(int api, RenderSurfaceHandle existing, uint32_t texture,
                                                   uint32_t renderbuffer, int width, int height,
                                                   bool use24bitDepth, int samples, bool backbuffer);
// NOLINTEND(bugprone-easily-swappable-parameters)
// Null is ignored.
void PlatformDestroyColorSurfaceGLES(int api, RenderSurfaceHandle surface);
void PlatformDestroyDepthSurfaceGLES(int api, RenderSurfaceHandle surface);
// The existing framebuffer renders into exactly this pair; the device binds it instead of making its own.
void PlatformRegisterFramebufferGLES(int api, RenderSurfaceHandle color, RenderSurfaceHandle depth,
                                     uint32_t framebuffer);
// The pair becomes the device's back buffer and current target, through its registered framebuffer.
void PlatformSetBackbufferGLES(int api, RenderSurfaceHandle color, RenderSurfaceHandle depth);
// After the shell rebuilt its main surface: the pair becomes the back buffer of the selected API's device and
// its size the screen size (and the render manager's window rectangle).
void PlatformSurfaceRecreated(RenderSurfaceHandle color, RenderSurfaceHandle depth);
// Draws the GL texture (source size) over the whole current target (target size) through the engine's blit
// texture, which keeps the texture's name until the next blit; the window rectangle is put back afterwards.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): source size, then target size
void PlatformBlitToScreenGLES(uint32_t texture, int sourceWidth, int sourceHeight, int targetWidth,
                              int targetHeight);
