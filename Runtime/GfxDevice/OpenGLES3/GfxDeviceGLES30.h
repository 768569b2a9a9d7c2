#pragma once

#include <vector>

#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"

class DataBufferGLES30;
class DynamicGLES3VBO;
class FramebufferCacheGLES30;
class RenderSurfaceGLES30;
struct FramebufferGLES30;
struct FramebufferSetup;

// The OpenGL ES 3 device (renderer 11). It shares the OpenGL ES 2 device's render-state caches,
// transforms, fixed-function emulation (in GLSL 300), lights, fog, combiners and program binding, and
// differs where OpenGL ES 3 offers more: framebuffer objects for every target with blits for resolves,
// grabs and screenshots, invalidation instead of discards, sized texture formats and 3D textures, uniform
// buffers, pooled GL buffers and transform-feedback skinning.
class GfxDeviceGLES30 final : public GfxDeviceGLES20 {
 public:
  // The GL context must be current and the capability record filled (CreateGLES30GfxDevice does both).
  GfxDeviceGLES30();
  ~GfxDeviceGLES30() override;

  // --- Render state ---
  void BeforePluginRender() override {}
  void AfterPluginRender() override { InvalidateState(); }
  void SetConstantBufferInfo(int nameId, int size) override;
  void ApplyPendingRenderTarget() override {}

  // --- Textures (GfxDeviceGLES30Textures.cpp) ---
  void SetTexture(int shaderType, int unit, int samplerUnit, GfxTextureId texture, TextureDimension dimension,
                  float mipBias) override;
  void SetTextureParams(GfxTextureId texture, TextureDimension dimension, FilterModeKind filter, int wrapMode,
                        int anisoLevel, bool hasMipMap, int colorSpace) override;
  void DeleteTexture(GfxTextureId texture) override;
  void UploadTexture2D(GfxTextureId texture, TextureDimension dimension, const uint8_t* data, int dataSize,
                       int width, int height, int format, int mipCount, uint32_t uploadFlags,
                       int skipMipLevels, int unused, int colorSpace) override;
  void UploadTextureSubData2D(GfxTextureId texture, const uint8_t* data, int dataSize, int mipLevel, int x,
                              int y, int width, int height, int format, int colorSpace) override;
  void UploadTextureCube(GfxTextureId texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                         int format, int mipCount, uint32_t uploadFlags, int colorSpace) override;
  void UploadTexture3D(GfxTextureId texture, const uint8_t* data, int dataSize, int width, int height,
                       int depth, int format, int mipCount, uint32_t uploadFlags) override;

  // --- Immediate mode (GfxDeviceGLES30Immediate.cpp) ---
  void ImmediateVertex(float x, float y, float z) override;
  void ImmediateNormal(float x, float y, float z) override;
  void ImmediateColor(float r, float g, float b, float a) override;
  void ImmediateTexCoordAll(float x, float y, float z) override;
  void ImmediateTexCoord(int unit, float x, float y, float z) override;
  void ImmediateBegin(int primitive) override;
  void ImmediateEnd() override;

  // --- Render surfaces and targets (GfxDeviceGLES30Targets.cpp) ---
  RenderSurfaceHandle CreateRenderColorSurface(GfxTextureId texture, int width, int height, int samples,
                                               int depth, TextureDimension dimension, int format,
                                               uint32_t createFlags) override;
  RenderSurfaceHandle CreateRenderDepthSurface(GfxTextureId texture, int width, int height, int samples,
                                               int dimension, int depthFormat, uint32_t createFlags) override;
  void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
  void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                        int cubeFace) override;
  void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
  void DiscardContents(RenderSurfaceHandle& surface) override;
  void PrepareSurfacePair(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
  RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
  RenderSurfaceHandle GetActiveRenderDepthSurface() override;
  bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
  bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                     int destY) override;
  void GrabIntoRenderTexture(RenderSurfaceHandle surface, int x, int y, int width, int height) override;

  // --- Buffers, skinning, frames, context ---
  VBO* CreateVBO() override;
  void DeleteVBO(VBO* vbo) override;
  DynamicVBO& GetDynamicVBO() override;
  GPUSkinningInfo* CreateGPUSkinningInfo() override;
  void DeleteGPUSkinningInfo(GPUSkinningInfo* info) override;
  void SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame) override;
  void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices, const void* influences,
                            bool dirty) override;
  void UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses) override;
  void BeginFrame() override;
  void EndFrame() override;
  void RecreateResourcesAfterContextLoss() override;

  // The shell's default framebuffer (its display buffers), the device's own and the process-wide one.
  void SetDefaultFramebuffer(FramebufferGLES30* framebuffer);
  FramebufferGLES30* GetDefaultFramebuffer() const { return m_DefaultFramebuffer; }
  FramebufferGLES30* GetActiveFramebuffer() const { return m_ActiveFramebuffer; }
  FramebufferCacheGLES30& GetFramebufferCache();
  // Makes the framebuffer active and binds it (draw buffers, pending discards); counts the switch.
  void ActivateFramebuffer(FramebufferGLES30* framebuffer);
  // Binds the framebuffer with its draw buffers and carries out the discards its surfaces wait for.
  static void BindFramebuffer(FramebufferGLES30& framebuffer);

 protected:
  bool ActiveTargetHasColor() const override;
  int ActiveColorSamples() const override;
  void SendViewport() override;
  void SendScissor() override;
  void ResetImmediateState() override;

 private:
  struct ImmediateVertexGLES3 {
    float position[3];
    float normal[3];
    uint32_t color;
    float texCoords[32][3];
  };
  static_assert(sizeof(ImmediateVertexGLES3) == 412, "immediate vertices are 412 bytes");

  void DrawImmediateBatch();
  void EnsureQuadIndexBuffer();
  // Binds the default framebuffer as the active one (the process-wide one when the device has none).
  void ActivateDefaultFramebuffer();
  bool IsBackBufferTarget(RenderSurfaceHandle color, RenderSurfaceHandle depth) const;
  // Reads the active target (or the back buffer) as RGBA8 into rgba32; false for unreadable formats.
  bool ReadActiveTarget(int left, int bottom, int width, int height, uint8_t* rgba32);
  void RestoreActiveFramebuffer();

  FramebufferCacheGLES30* m_FramebufferCache = nullptr;
  FramebufferGLES30* m_ActiveFramebuffer = nullptr;
  FramebufferGLES30* m_DefaultFramebuffer = nullptr;
  RenderSurfaceGLES30* m_DummyColor = nullptr;
  RenderSurfaceGLES30* m_DummyDepth = nullptr;
  std::vector<ImmediateVertexGLES3> m_Immediate3;
  ImmediateVertexGLES3 m_Immediate3Template;
  DataBufferGLES30* m_ImmediateQuadIndices = nullptr;
  DynamicGLES3VBO* m_DynamicVBO3 = nullptr;
};

// Brings up the display's OpenGL ES 3 context, fills the capability record and creates the device; null
// when there is no context.
GfxDeviceGLES30* CreateGLES30GfxDevice();
// The two back-buffer stand-ins of the device, given the display's size when the default framebuffer is
// installed.
void SetGLES30BackBufferSize(int width, int height);
