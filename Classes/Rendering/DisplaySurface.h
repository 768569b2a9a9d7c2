#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct GLESContext;

// Rendering API values as the shell keeps them.
enum : int32_t { apiNone = 0, apiOpenGLES2 = 2, apiOpenGLES3 = 3, apiMetal = 4 };

// What every display's rendering surface holds, whatever the API: the engine's render surfaces laid over the
// native buffers, the sizes the engine renders at and the drawable has, and the settings the surface was
// built with. Zero-filled when the display connection makes it.
struct OrvexDisplaySurfaceBase {
  RenderSurfaceHandle renderColorBuffer;  // what the engine renders the frame into
  RenderSurfaceHandle renderDepthBuffer;
  RenderSurfaceHandle systemColorBuffer;  // over the on-screen buffer; null when the engine renders to it
  RenderSurfaceHandle systemDepthBuffer;
  void* textureCache;  // a CPU-readable target's cache; null (no texture cache on this platform)
  void* textureCacheTexture;
  void* textureCachePixelBuffer;
  uint32_t targetWidth;  // the size the engine renders at
  uint32_t targetHeight;
  uint32_t systemWidth;  // the drawable's size
  uint32_t systemHeight;
  int32_t msaaSampleCount;  // below 2: none
  int32_t useTextureCache;
  int32_t use32bitColor;  // else 5-6-5
  int32_t use24bitDepth;  // with stencil where packed depth-stencil exists; else 16-bit depth
  int32_t screenshotEnabled;
  int32_t api;
};

// The OpenGL ES surface of a display. The drawable is the EGL surface of `layer` (a pbuffer headless, the
// window's surface windowed); the system colour renderbuffer is ours, of the drawable's size, and the present
// copies it into the drawable. `context` is the main GL context made current with that drawable, so the
// graphics device and every display share all GL objects, framebuffers included (Mesa shares no
// framebuffer between contexts). GL names are 0 when absent.
struct OrvexDisplaySurfaceGLES : OrvexDisplaySurfaceBase {
  GLESContext* layer;
  GLESContext* context;
  uint32_t systemFramebuffer;
  uint32_t systemColorRenderbuffer;
  uint32_t targetFramebuffer;
  uint32_t targetColorRT;
  uint32_t msaaFramebuffer;
  uint32_t msaaColorRenderbuffer;
  uint32_t depthRenderbuffer;
  uint32_t colorFormat;  // GL_RGBA8_OES or GL_RGB565
  uint32_t depthFormat;  // GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT24_OES or GL_DEPTH24_STENCIL8_OES
};

// The settings a surface is (re)built with. Render sizes of 0 or less mean the drawable's.
struct RenderingSurfaceParams {
  int32_t msaaSampleCount;
  int32_t renderWidth;
  int32_t renderHeight;
  bool use32bitColor;
  bool use24bitDepth;
  bool useTextureCache;
};

// Set once when the API starts; read by every surface operation. Metal sets `multisample`.
struct GLESExtensionFlags {
  bool discard = false;
  bool multisample = false;
  bool packedDepthStencil = false;
};
GLESExtensionFlags& GetGLESExtensionFlags();
