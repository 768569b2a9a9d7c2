#pragma once

#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/OpenGLESCommon/FixedFunctionGLSL.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Runtime/GfxDevice/OpenGLESCommon/UniformBufferSet.h"

class DynamicGLES2VBO;
class GlslGpuProgramGLES;
struct GLES2BlendState;
struct GLES2DepthState;
struct GLES2StencilState;
struct RenderSurfaceGLES2;
template <class Desc, class Object>
class StateObjectCache;

// The OpenGL ES 2 device. It caches every GL state it sets and issues a GL call only when the value
// changes; emulates the fixed-function pipeline with generated GLSL; draws through the buffers of
// VBOGLES2.h and renders into the surfaces of RenderSurfaceGLES2.h.
//
// The OpenGL ES 3 device derives from it: it shares the state caches, transforms, fixed-function state,
// lights, fog, texture combiners and program binding, and replaces targets, textures, buffers, immediate
// mode and frames. The protected hooks below are where the two differ inside shared bodies.
class GfxDeviceGLES20 : public GfxThreadableDevice {
 public:
  static constexpr int kTextureUnitCount = 32;

  // The GL context must be current and the capability record filled (CreateGLES20GfxDevice does both).
  GfxDeviceGLES20();
  ~GfxDeviceGLES20() override;

  // --- Render state (creation, state objects, clear, viewport, scissor, front face) ---
  void InvalidateState() override;
  void BeforePluginRender() override;
  void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;
  void SetInvertProjectionMatrix(bool) override {}
  const BlendStateObject* CreateBlendState(const BlendStateDesc& desc) override;
  const DepthStateObject* CreateDepthState(const DepthStateDesc& desc) override;
  const StencilStateObject* CreateStencilState(const StencilStateDesc& desc) override;
  const RasterStateObject* CreateRasterState(const RasterStateDesc& desc) override;
  void SetBlendState(const BlendStateObject* state, float alphaRef) override;
  void SetRasterState(const RasterStateObject* state) override;
  void SetDepthState(const DepthStateObject* state) override;
  void SetStencilState(const StencilStateObject* state, int stencilRef) override;
  void SetAuxiliaryFlag(bool) override {}
  bool GetAuxiliaryFlag() const override { return false; }
  void SetUserBackfaceMode(bool enable) override;
  void SetWireframe(bool) override {}
  bool GetWireframe() const override { return false; }
  void SetNormalizationAndBackface(int normalizationMode, bool mirrored) override;
  void SetViewport(int x, int y, int width, int height) override;
  void GetViewport(int out[4]) const override;
  void SetScissorRect(int x, int y, int width, int height) override;
  void DisableScissor() override;
  bool IsScissorEnabled() const override { return m_ScissorEnabled == 1; }
  void GetScissorRect(int out[4]) const override;

  // --- Transforms, fixed-function state and per-draw setup ---
  void SetWorldMatrix(const float matrix[16]) override;
  void SetViewMatrix(const float matrix[16]) override;
  void SetProjectionMatrix(const Matrix4x4f& matrix) override;
  void GetWorldViewMatrix(Matrix4x4f& out) override;
  const float* GetWorldMatrix() const override { return m_World.m_Data; }
  const float* GetViewMatrix() const override;
  const float* GetProjectionMatrix() const override { return m_Projection.m_Data; }
  const float* GetDeviceProjectionMatrix() const override { return GetProjectionMatrix(); }
  void SetFFLighting(bool on, bool separateSpecular, int colorMaterialMode) override;
  void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                   const float emissive[4], float shininess) override;
  void SetColor(const float color[4]) override;
  void DisableLights(int startLight) override;
  void SetLight(int light, const VertexLightRecord& data) override;
  void SetAmbient(const float ambient[4]) override;
  void EnableFog(const FogSettings& fog) override;
  void DisableFog() override;
  void SetTextureTransform(int unit, TextureDimension dimension, int texGenMode, bool identity,
                           const float matrix[16]) override;
  bool IsPositionRequiredForTexGen(int unit) const override;
  bool IsNormalRequiredForTexGen(int unit) const override;
  bool IsPositionRequiredForTexGenAny() const override;
  bool IsNormalRequiredForTexGenAny() const override;
  void BeforeDrawCall(bool immediateMode) override;

  // --- Textures, texture combiners and program binding ---
  void SetTexture(int shaderType, int unit, int samplerUnit, GfxTextureId texture, TextureDimension dimension,
                  float mipBias) override;
  void SetTextureParams(GfxTextureId texture, TextureDimension dimension, FilterModeKind filter, int wrapMode,
                        int anisoLevel, bool hasMipMap, int colorSpace) override;
  void SetTextureName(GfxTextureId, const char*) override {}
  void DeleteTexture(GfxTextureId texture) override;
  void UploadTexture2D(GfxTextureId texture, TextureDimension dimension, const uint8_t* data, int dataSize,
                       int width, int height, int format, int mipCount, uint32_t uploadFlags,
                       int skipMipLevels, int unused, int colorSpace) override;
  void UploadTextureSubData2D(GfxTextureId texture, const uint8_t* data, int dataSize, int mipLevel, int x,
                              int y, int width, int height, int format, int colorSpace) override;
  void UploadTextureCube(GfxTextureId texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                         int format, int mipCount, uint32_t uploadFlags, int colorSpace) override;
  void UploadTexture3D(GfxTextureId, const uint8_t*, int, int, int, int, int, int, uint32_t) override;
  void* GetNativeTexturePointer(GfxTextureId texture) override;
  TextureCombinersHandle* CreateTextureCombiners(int count, const ShaderKit::ParserTextureStage* stages,
                                                 const ShaderKit::PropertySheet* properties, bool flagA,
                                                 bool flagB) override;
  void DeleteTextureCombiners(TextureCombinersHandle*& handle) override;
  void SetTextureCombiners(TextureCombinersHandle* handle,
                           const ShaderKit::PropertySheet* properties) override;
  bool IsCombineModeSupported(uint32_t) override { return true; }
  void SetTextureCombinersThreadable(TextureCombinersHandle* handle, const TexEnvData* stages,
                                     const float (*stageColors)[4]) override;
  void SetShadersThreadable(const void* first, GpuProgram* const programs[6],
                            const GpuParamTable* const params[6],
                            const uint8_t* const paramsBuffer[6]) override;
  GpuParamTable* CreateShaderParameters(ShaderKit::SubProgram* subProgram, int fogMode) override;
  bool IsShaderActive(int shaderType) const override;
  void DestroySubProgram(ShaderKit::SubProgram* subProgram) override;

  // --- Immediate mode, render targets, readback, buffers, frames ---
  void ImmediateVertex(float x, float y, float z) override;
  void ImmediateNormal(float x, float y, float z) override;
  void ImmediateColor(float r, float g, float b, float a) override;
  void ImmediateTexCoordAll(float x, float y, float z) override;
  void ImmediateTexCoord(int unit, float x, float y, float z) override;
  void ImmediateBegin(int primitive) override;
  void ImmediateEnd() override;
  RenderSurfaceHandle CreateRenderColorSurface(GfxTextureId texture, int width, int height, int samples,
                                               int depth, TextureDimension dimension, int format,
                                               uint32_t createFlags) override;
  RenderSurfaceHandle CreateRenderDepthSurface(GfxTextureId texture, int width, int height, int samples,
                                               int depth, int depthFormat, uint32_t createFlags) override;
  void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
  void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                        int cubeFace) override;
  void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
  void DiscardContents(RenderSurfaceHandle& surface) override;
  RenderSurfaceHandle GetActiveRenderColorSurface(int index) override;
  RenderSurfaceHandle GetActiveRenderDepthSurface() override;
  void SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) override {}
  bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
  bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                     int destY) override;
  void GrabIntoRenderTexture(RenderSurfaceHandle surface, int x, int y, int width, int height) override;
  VBO* CreateVBO() override;
  void DeleteVBO(VBO* vbo) override;
  DynamicVBO& GetDynamicVBO() override;
  bool KeepsFrameStats() const override { return true; }
  void BeginFrame() override;
  void EndFrame() override;
  void PresentFrame() override;
  bool IsValidState() override;
  bool HandleInvalidState() override;
  void FinishRendering() override;
  void AcquireThreadOwnership() override;
  void ReleaseThreadOwnership() override;
  int GetDefaultRTFormat() const override;
  int GetDefaultHDRRTFormat() const override;

  // --- Context handling ---
  void RecreateResourcesAfterContextLoss() override;
  // Reads the depth bits of the bound framebuffer: 0 none, 16 → 1, any other → 2.
  void UpdateBackBufferDepthFormat();

  // --- GPU skinning: none on this device ---
  GPUSkinningInfo* CreateGPUSkinningInfo() override { return nullptr; }
  void DeleteGPUSkinningInfo(GPUSkinningInfo*) override {}
  void SkinOnGPU(GPUSkinningInfo*, bool) override {}
  void UpdateSkinSourceData(GPUSkinningInfo*, const void*, const void*, bool) override {}
  void UpdateSkinBonePoses(GPUSkinningInfo*, int, const Matrix4x4f*) override {}

  // Makes the texture unit active through the device's cache.
  void SetActiveTextureUnit(int unit) {
    if (unit == m_ActiveTextureUnit) return;
    gGL.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    m_ActiveTextureUnit = unit;
  }

  // --- What the buffers tell the device before a draw ---
  void SetPrimitiveTypeForDraw(int primitiveType) { m_FF.primitiveType = primitiveType; }
  void SetVertexColorPresent(bool present) { m_FF.hasVertexColor = present ? 1 : 0; }

  // The process-wide fixed-function program caches of the OpenGL ES 2 device kind.
  static FFProgramCaches& GetFFCaches();
  const FFStateRecord& GetFFState() const { return m_FF; }
  const FFTextureUnit& GetTextureUnit(int unit) const { return m_Units[unit]; }
  // Applies the pending render target (binding its framebuffer); the OpenGL ES 3 device binds at once.
  virtual void ApplyPendingRenderTarget();

 protected:
  struct StateCaches;
  // For a derived device: the shared state only (no context work, no back buffer, no InvalidateState).
  // glslVersion is the dialect of the generated fixed-function shaders; compareZero the GL function of
  // CompareFunction 0.
  GfxDeviceGLES20(int glslVersion, GLenum compareZero);

  // Whether the current target has a colour attachment (blend masks, clears), and its sample count.
  virtual bool ActiveTargetHasColor() const;
  virtual int ActiveColorSamples() const;
  // Sends the stored viewport or scissor rectangle.
  virtual void SendViewport();
  virtual void SendScissor();
  virtual void ResetImmediateState();
  GLenum CompareFunctionToGL(int function) const;

  struct ImmediateVertexData {
    float position[3];
    float normal[3];
    uint32_t color;
    float texCoords[8][3];
  };
  static_assert(sizeof(ImmediateVertexData) == 124, "immediate vertices are 124 bytes");

  void ApplyBlendGLState(const GLES2BlendState& state, float alphaRef);
  void SetFrontFaceFlags(bool mirrored, bool user);
  void ApplyPerObjectMatrices(const BuiltinShaderParamIndices& indices, const GpuParamTable& params);
  void ApplyMaterialProperties();
  void UpdateTexGenMasks(int unit);
  void FinishBeforeUploadOnce(GfxTextureId texture);
  void DrawImmediateBatch();
  void MakeFramebufferNames(int count);

  StateCaches* m_States;
  int m_GLSLVersion = 200;
  GLenum m_CompareZero = GL_ALWAYS;
  // Transforms: W as set, P as set, the cached world-view and which of them changed.
  Matrix4x4f m_World, m_Projection, m_WorldView;
  uint32_t m_TransformDirty = 7;
  FFStateRecord m_FF;
  FFTextureUnit m_Units[kTextureUnitCount];
  uint32_t m_TexGenPositionUnits = 0;
  uint32_t m_TexGenNormalUnits = 0;
  // The current state objects and the GL values last issued (-1 = unknown).
  const BlendStateObject* m_CurrentBlend = nullptr;
  const DepthStateObject* m_CurrentDepth = nullptr;
  const StencilStateObject* m_CurrentStencil = nullptr;
  const RasterStateObject* m_CurrentRaster = nullptr;
  int m_StencilRef = -1;
  int m_BlendEnabled = -1;
  int m_BlendFactors[4] = {-1, -1, -1, -1};
  int m_BlendEquations[2] = {-1, -1};
  int m_ColorMask = -1;
  float m_AlphaRef = -1.0f;
  int m_CullMode = -1;
  float m_PolygonOffset[2] = {-1000.0f, -1000.0f};
  int m_ScissorEnabled = -1;
  int m_ActiveTextureUnit = -1;
  bool m_MirroredFrontFace = false;
  bool m_UserFrontFace = false;
  int m_NormalizationMode = -1;
  // Fixed-function colours.
  float m_MaterialAmbient[4], m_MaterialDiffuse[4], m_MaterialSpecular[4], m_MaterialEmissive[4];
  float m_MaterialShininess = -1.0f;
  float m_AmbientLight[4];
  float m_CurrentColor[4];
  int m_Viewport[4] = {0, 0, 0, 0};
  int m_Scissor[4] = {0, 0, 0, 0};
  // The bound GLSL program, its parameters and its packed values.
  GlslGpuProgramGLES* m_Program = nullptr;
  const GpuParamTable* m_ProgramParams = nullptr;
  int m_ProgramVariant = 0;
  std::vector<uint8_t> m_ProgramValues;
  bool m_FinishedThisFrame = false;
  GLuint m_Framebuffers[2] = {0, 0};
  // Immediate mode.
  std::vector<ImmediateVertexData> m_ImmediateVertices;
  ImmediateVertexData m_ImmediateTemplate;
  int m_ImmediatePrimitive = 0;
  std::vector<uint16_t> m_QuadIndices;
  GLuint m_QuadElementBuffer = 0;
  DynamicGLES2VBO* m_DynamicVBO = nullptr;
  UniformBufferSet m_UniformBuffers;
};

// Brings up the display's OpenGL ES 2 context, fills the capability record and creates the device; null
// when there is no context.
GfxDeviceGLES20* CreateGLES20GfxDevice();
