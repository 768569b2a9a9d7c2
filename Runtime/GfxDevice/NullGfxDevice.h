#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"

class DiscardingDynamicVBO;

// A device without hardware (renderer kind 4): every call succeeds and does nothing, so headless runs and
// tests need no graphics. It keeps the last sampling parameters it was given and a count of the calls, so
// tests can see what the engine asked for.
class NullGfxDevice final : public GfxDevice {
 public:
  struct TextureParams {
    GfxTextureId texture = 0;
    TextureDimension dimension = TextureDimension::None;
    FilterModeKind filter = FilterModeKind::Point;
    int wrapMode = 0;
    int anisoLevel = 0;
    bool hasMipMap = false;
    int colorSpace = 0;
  };

  NullGfxDevice();
  ~NullGfxDevice() override;

  void InvalidateState() override {}
  void Clear(uint32_t, const float[4], float, int) override {}
  const BlendStateObject* CreateBlendState(const BlendStateDesc& desc) override;
  const DepthStateObject* CreateDepthState(const DepthStateDesc& desc) override;
  const StencilStateObject* CreateStencilState(const StencilStateDesc& desc) override;
  const RasterStateObject* CreateRasterState(const RasterStateDesc& desc) override;
  void SetBlendState(const BlendStateObject*, float) override {}
  void SetRasterState(const RasterStateObject*) override {}
  void SetDepthState(const DepthStateObject*) override {}
  void SetStencilState(const StencilStateObject*, int) override {}
  void SetAuxiliaryFlag(bool) override {}
  bool GetAuxiliaryFlag() const override { return false; }
  void SetUserBackfaceMode(bool) override {}
  void SetWireframe(bool) override {}
  bool GetWireframe() const override { return false; }
  void SetWorldMatrix(const float matrix[16]) override;
  void SetViewMatrix(const float matrix[16]) override;
  void SetProjectionMatrix(const Matrix4x4f& matrix) override;
  void GetWorldViewMatrix(Matrix4x4f& out) override;
  const float* GetWorldMatrix() const override { return m_World.m_Data; }
  const float* GetViewMatrix() const override { return m_View.m_Data; }
  const float* GetProjectionMatrix() const override { return m_Projection.m_Data; }
  const float* GetDeviceProjectionMatrix() const override { return m_Projection.m_Data; }
  void SetNormalizationAndBackface(int normalizationMode, bool mirrored) override;
  void SetFFLighting(bool, bool, int) override {}
  void SetMaterial(const float[4], const float[4], const float[4], const float[4], float) override {}
  void SetColor(const float[4]) override {}
  void SetViewport(int x, int y, int width, int height) override;
  void GetViewport(int out[4]) const override;
  void SetScissorRect(int, int, int, int) override {}
  void DisableScissor() override {}
  bool IsScissorEnabled() const override { return false; }
  void GetScissorRect(int out[4]) const override;
  // Headless runs accept every combiner, so that shaders build as they would on a device.
  TextureCombinersHandle* CreateTextureCombiners(int count, const ShaderKit::ParserTextureStage* stages,
                                                 const ShaderKit::PropertySheet*, bool, bool) override {
    return new TextureCombinersHandle{count, stages};
  }
  void DeleteTextureCombiners(TextureCombinersHandle*& handle) override {
    delete handle;
    handle = nullptr;
  }
  void SetTextureCombiners(TextureCombinersHandle*, const ShaderKit::PropertySheet*) override {}
  void SetTexture(int, int, int, GfxTextureId, TextureDimension, float) override {}
  void SetTextureParams(GfxTextureId texture, TextureDimension dimension, FilterModeKind filter, int wrapMode,
                        int anisoLevel, bool hasMipMap, int colorSpace) override;
  void SetTextureTransform(int, TextureDimension, int, bool, const float[16]) override {}
  void SetTextureName(GfxTextureId, const char*) override {}
  void SetShadersMainThread(const ShaderKit::SubProgram* const[6], const ShaderKit::PropertySheet*) override {
  }
  bool IsShaderActive(int) const override { return false; }
  void DestroySubProgram(ShaderKit::SubProgram*) override {}
  void DisableLights(int) override {}
  void SetLight(int, const VertexLightRecord&) override {}
  void SetAmbient(const float[4]) override {}
  void EnableFog(const FogSettings& fog) override { m_FogParams = fog; }
  void DisableFog() override { m_FogParams.mode = kFogDisabled; }
  VBO* CreateVBO() override { return nullptr; }
  void DeleteVBO(VBO*) override {}
  DynamicVBO& GetDynamicVBO() override;
  GPUSkinningInfo* CreateGPUSkinningInfo() override { return nullptr; }
  void DeleteGPUSkinningInfo(GPUSkinningInfo*) override {}
  void SkinOnGPU(GPUSkinningInfo*, bool) override {}
  void UpdateSkinSourceData(GPUSkinningInfo*, const void*, const void*, bool) override {}
  void UpdateSkinBonePoses(GPUSkinningInfo*, int, const Matrix4x4f*) override {}
  RenderSurfaceHandle CreateRenderColorSurface(GfxTextureId, int, int, int, int, TextureDimension, int,
                                               uint32_t) override {
    return nullptr;
  }
  RenderSurfaceHandle CreateRenderDepthSurface(GfxTextureId, int, int, int, int, int, uint32_t) override {
    return nullptr;
  }
  void DestroyRenderSurface(RenderSurfaceHandle& surface) override { surface = nullptr; }
  void SetRenderTargets(int, RenderSurfaceHandle*, RenderSurfaceHandle, int, int) override {}
  void ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) override {}
  void DiscardContents(RenderSurfaceHandle&) override {}
  RenderSurfaceHandle GetActiveRenderColorSurface(int) override { return nullptr; }
  RenderSurfaceHandle GetActiveRenderDepthSurface() override { return nullptr; }
  void SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) override {}
  void UploadTexture2D(GfxTextureId, TextureDimension, const uint8_t*, int, int, int, int, int, uint32_t, int,
                       int, int) override {}
  void UploadTextureSubData2D(GfxTextureId, const uint8_t*, int, int, int, int, int, int, int, int) override {
  }
  void UploadTextureCube(GfxTextureId, const uint8_t*, int, int, int, int, int, uint32_t, int) override {}
  void UploadTexture3D(GfxTextureId, const uint8_t*, int, int, int, int, int, int, uint32_t) override {}
  void DeleteTexture(GfxTextureId) override {}
  bool KeepsFrameStats() const override { return true; }
  void BeginFrame() override { m_InsideFrame = true; }
  void EndFrame() override { m_InsideFrame = false; }
  void PresentFrame() override {}
  bool IsValidState() override { return true; }
  void FinishRendering() override {}
  void ImmediateVertex(float, float, float) override { ++m_ImmediateVertices; }
  void ImmediateNormal(float, float, float) override {}
  void ImmediateColor(float, float, float, float) override {}
  void ImmediateTexCoordAll(float, float, float) override {}
  void ImmediateTexCoord(int, float, float, float) override {}
  void ImmediateBegin(int primitive) override;
  void ImmediateEnd() override {}
  bool CaptureScreenshot(int, int, int, int, uint8_t*) override { return false; }
  bool ReadbackImage(ImageReference&, int, int, int, int, int, int) override { return false; }
  void GrabIntoRenderTexture(RenderSurfaceHandle, int, int, int, int) override {}
  void BeforeDrawCall(bool) override {}
  bool IsPositionRequiredForTexGen(int) const override { return false; }
  bool IsNormalRequiredForTexGen(int) const override { return false; }
  bool IsPositionRequiredForTexGenAny() const override { return false; }
  bool IsNormalRequiredForTexGenAny() const override { return false; }
  void RecreateResourcesAfterContextLoss() override {}

  const TextureParams& GetLastTextureParams() const { return m_LastTextureParams; }
  int GetTextureParamsCallCount() const { return m_TextureParamsCalls; }
  int GetNormalizationMode() const { return m_NormalizationMode; }
  bool IsMirrored() const { return m_Mirrored; }
  // The primitive of the last ImmediateBegin (-1 before any) and the vertices emitted since.
  int GetImmediatePrimitive() const { return m_ImmediatePrimitive; }
  int GetImmediateVertexCount() const { return m_ImmediateVertices; }

 private:
  class StateCache;

  StateCache* m_States;
  DiscardingDynamicVBO* m_DynamicVBO = nullptr;
  Matrix4x4f m_World, m_View, m_Projection;
  int m_Viewport[4] = {0, 0, 0, 0};
  int m_NormalizationMode = 0;
  bool m_Mirrored = false;
  int m_ImmediatePrimitive = -1;
  int m_ImmediateVertices = 0;
  TextureParams m_LastTextureParams;
  int m_TextureParamsCalls = 0;
};
