#pragma once

#include <limits>

#include <cstddef>
#include <map>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLIncludes.h"

// The mip bias of a texture that has none set yet: larger than every real bias, so the first set applies.
inline constexpr float kNoMipBias = std::numeric_limits<float>::infinity();

// An OpenGL ES 2 render surface: a texture (or renderbuffer) a render texture draws into, or one of the two
// records that stand for the display's framebuffer.
struct RenderSurfaceGLES2 : RenderSurfaceBase {
  GLuint renderbuffer = 0;
  int format = 0;     // render-texture format (colour) or depth format (0 none, 1 16-bit, 2 24-bit)
  int dimension = 2;  // colour: 2 or 4 (cube)
  bool packedDepthStencil = false;
  bool discardRequested = false;
  bool clearRequested = false;
};

// The targets a draw renders into: up to four colour surfaces and a depth surface, a mip level and a cube
// face (-1 none). Compared as a whole.
struct RenderTargetSetup {
  static constexpr int kMaxColors = 4;
  RenderSurfaceGLES2* colors[kMaxColors] = {};
  RenderSurfaceGLES2* depth = nullptr;
  int colorCount = 0;
  int mipLevel = 0;
  int cubeFace = -1;
  int spare = 0;  // no padding: setups are compared byte-wise

  bool operator==(const RenderTargetSetup& other) const;
  bool operator<(const RenderTargetSetup& other) const;
};

// The OpenGL ES 2 render targets of the process: the back-buffer records, the framebuffer objects made for
// each combination of surfaces, and the lazy switch of targets (SetRenderTargets records the target,
// ApplyRenderTargets binds it right before the next draw or clear), with the discard and clear requests
// that travel with a target and the viewport and scissor of the current target.
class GLES2RenderTargets {
 public:
  static GLES2RenderTargets& Get();

  // The back buffer becomes both the pending and the applied target, bound to framebuffer 0 until the
  // first switch records the real default framebuffer.
  void SetUpBackBuffer(int width, int height);
  RenderSurfaceGLES2* GetBackBufferColor() { return &m_BackBufferColor; }
  RenderSurfaceGLES2* GetBackBufferDepth() { return &m_BackBufferDepth; }

  // Null when render textures or the format are unsupported.
  RenderSurfaceGLES2* CreateColorSurface(GfxTextureId texture, int width, int height, int dimension,
                                         uint32_t flags, int format, int samples);
  RenderSurfaceGLES2* CreateDepthSurface(GfxTextureId texture, int width, int height, uint32_t flags,
                                         int depthFormat, int samples);
  void DestroySurface(RenderSurfaceGLES2* surface);

  // Records the target; answers whether it changed.
  bool SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                        int cubeFace);
  void ApplyRenderTargets();
  // At frame start: the back buffer becomes the pending target and is bound (with its clear requests
  // carried out) by the next apply, even when it already was the target.
  void MakeBackBufferPending();
  RenderSurfaceGLES2* GetActiveColor(int index) const;
  RenderSurfaceGLES2* GetActiveDepth() const { return m_Pending.depth; }
  // Whether the pending target has colour (no colour surface counts as colour: the back buffer).
  bool ActiveTargetHasColor() const;
  int GetActiveColorSamples() const;

  void DiscardContents(RenderSurfaceGLES2* surface);
  void ResolveColorSurface(RenderSurfaceGLES2* source, RenderSurfaceGLES2* destination);
  void GrabIntoRenderTexture(RenderSurfaceGLES2* surface, int x, int y, int width, int height);
  // For reading pixels of a multisampled target: resolves it into a temporary single-sample surface that
  // is bound for reading, and answers it (destroy it afterwards); null when the target is not multisampled.
  RenderSurfaceGLES2* ResolveForReading();
  void SetViewport(const int rect[4]);
  void SetScissor(const int rect[4]);
  // The back buffer's format: 0 for 8/8/8/8 bits, 5 for 4/4/4/4, 6 for 5/5/5/1, 4 for 5/6/5/0, else 0.
  int GetBackBufferFormat() const { return m_BackBufferFormat; }
  static int BackBufferFormatFor(int red, int green, int blue, int alpha);
  // At the end of a frame the back buffer's depth and stencil need not be kept.
  void EndFrameDiscard();
  // The context was lost: framebuffer names are forgotten without deleting them.
  void ForgetFramebuffers();

  // The shell's display framebuffer becomes the back buffer's, with its size, and the pending target.
  void UseDisplayFramebuffer(GLuint framebuffer, int width, int height);
  // The platform layer's display framebuffer.
  void RegisterFramebuffer(RenderSurfaceGLES2* color, RenderSurfaceGLES2* depth, GLuint framebuffer);
  GLuint GetDefaultFramebuffer() const { return m_DefaultFramebuffer; }
  size_t GetFramebufferCount() const { return m_Framebuffers.size(); }

 private:
  GLES2RenderTargets() = default;

  GLuint GetFramebuffer(const RenderTargetSetup& setup);
  GLuint CreateFramebuffer(const RenderTargetSetup& setup);
  void MakeSureBackBufferIsKnown();
  void TakeDiscardRequests(const RenderTargetSetup& setup);
  void CarryOutClearRequests(const RenderTargetSetup& setup);
  RenderTargetSetup BackBufferSetup();
  void BindBackBuffer(RenderTargetSetup& setup);
  void SendViewportAndScissor();

  RenderSurfaceGLES2 m_BackBufferColor;
  RenderSurfaceGLES2 m_BackBufferDepth;
  GLuint m_DefaultFramebuffer = 0;
  bool m_BackBufferKnown = false;
  int m_BackBufferFormat = 0;
  RenderTargetSetup m_Pending;
  RenderTargetSetup m_Applied;
  bool m_IsApplied = false;
  int m_Viewport[4] = {0, 0, 0, 0};
  int m_Scissor[4] = {0, 0, 0, 0};
  std::map<RenderTargetSetup, GLuint> m_Framebuffers;
};

// The GL name of an engine texture ID: found in the texture ID map, or (Ensure) generated and entered.
GLuint FindGLTexture(GfxTextureId texture);
GLuint EnsureGLTexture(GfxTextureId texture);
