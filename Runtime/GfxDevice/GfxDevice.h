#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDeviceRecords.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"

class GpuProgram;
class GpuParamTable;
class RenderTexture;
class GpuProgramCreationRecord;
class ImageReference;
namespace ShaderKit {
class PropertySheet;
class SubProgram;
}  // namespace ShaderKit

// Opaque GPU-skinning state of the devices that skin on the GPU (none of the OpenGL ES 2 or Metal).
class GPUSkinningInfo;

// The graphics device: everything in the engine that draws talks to the one current device. The class
// is the interface (its pure operations, implemented by each device) and the state and bodies every device
// shares: built-in shader parameter values, fog, statistics, the list of vertex buffers, the per-draw
// property block, CPU skinning, batching and immediate shapes. A device is created once at start-up and
// used only from the thread that owns its context.
class GfxDevice {
 public:
  GfxDevice();
  virtual ~GfxDevice();
  GfxDevice(const GfxDevice&) = delete;
  GfxDevice& operator=(const GfxDevice&) = delete;

  // Forget every cached native state and re-establish the device defaults.
  virtual void InvalidateState() = 0;
  // Prepare the native context before foreign plug-in code renders, and re-synchronise afterwards.
  virtual void BeforePluginRender() { InvalidateState(); }
  virtual void AfterPluginRender() { InvalidateState(); }
  virtual void SetDeviceSetting(int value) { m_DeviceSetting = value; }

  virtual void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) = 0;
  // Vertical flip of the projection for rendering into textures.
  virtual void SetInvertProjectionMatrix(bool enable);

  // One cached state object per distinct description, kept until the device is destroyed.
  virtual const BlendStateObject* CreateBlendState(const BlendStateDesc& desc) = 0;
  virtual const DepthStateObject* CreateDepthState(const DepthStateDesc& desc) = 0;
  virtual const StencilStateObject* CreateStencilState(const StencilStateDesc& desc) = 0;
  virtual const RasterStateObject* CreateRasterState(const RasterStateDesc& desc) = 0;

  // Recording forms for the threaded client; a device that does not record reports and does nothing.
  virtual void RecordSetBlendState(const BlendStateObject* state, int alphaRefProperty,
                                   const ShaderKit::PropertySheet* properties);
  virtual void SetBlendState(const BlendStateObject* state, float alphaRef) = 0;
  virtual void SetRasterState(const RasterStateObject* state) = 0;
  virtual void SetDepthState(const DepthStateObject* state) = 0;
  virtual void SetStencilState(const StencilStateObject* state, int stencilRef) = 0;
  virtual void SetAuxiliaryFlag(bool enable) = 0;
  virtual bool GetAuxiliaryFlag() const = 0;
  virtual void SetUserBackfaceMode(bool enable) = 0;
  virtual void SetWireframe(bool wire) = 0;
  virtual bool GetWireframe() const = 0;

  // SetWorldMatrix, then SetNormalizationAndBackface with bits 0-1 and bit 2 of the type.
  virtual void SetWorldMatrixAndType(const float matrix[16], uint32_t transformType);
  virtual void SetWorldMatrix(const float matrix[16]) = 0;
  virtual void SetViewMatrix(const float matrix[16]) = 0;
  virtual void SetProjectionMatrix(const Matrix4x4f& matrix) = 0;
  virtual void GetWorldViewMatrix(Matrix4x4f& out) = 0;
  virtual const float* GetWorldMatrix() const = 0;
  virtual const float* GetViewMatrix() const = 0;
  virtual const float* GetProjectionMatrix() const = 0;
  virtual const float* GetDeviceProjectionMatrix() const = 0;
  // Stores (0, 0, 0, scale) as the per-object vector "orvex_Scale".
  virtual void SetInverseScale(float scale);
  virtual void SetNormalizationAndBackface(int normalizationMode, bool mirrored) = 0;
  virtual void SetFFLighting(bool on, bool separateSpecular, int colorMaterialMode) = 0;
  virtual void RecordSetMaterial(const int colorProperties[4], int shininessProperty,
                                 const ShaderKit::PropertySheet* properties);
  virtual void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                           const float emissive[4], float shininess) = 0;
  virtual void RecordSetColor(int colorProperty, const ShaderKit::PropertySheet* properties);
  virtual void SetColor(const float color[4]) = 0;
  virtual void SetViewport(int x, int y, int width, int height) = 0;
  virtual void GetViewport(int out[4]) const = 0;
  virtual void SetScissorRect(int x, int y, int width, int height) = 0;
  virtual void DisableScissor() = 0;
  virtual bool IsScissorEnabled() const = 0;
  virtual void GetScissorRect(int out[4]) const = 0;

  // A fixed-function texture-combiner pass; null when the device cannot express it.
  virtual TextureCombinersHandle* CreateTextureCombiners(int count,
                                                         const ShaderKit::ParserTextureStage* stages,
                                                         const ShaderKit::PropertySheet* properties,
                                                         bool flagA, bool flagB) = 0;
  virtual void DeleteTextureCombiners(TextureCombinersHandle*& handle) = 0;
  virtual void SetTextureCombiners(TextureCombinersHandle* handle,
                                   const ShaderKit::PropertySheet* properties) = 0;
  virtual void SetTexture(int shaderType, int unit, int samplerUnit, GfxTextureId texture,
                          TextureDimension dimension, float mipBias) = 0;
  // Sampling parameters of a texture. anisoLevel comes already clamped to the engine's limits; wrapMode
  // is 0 repeat, 1 clamp.
  virtual void SetTextureParams(GfxTextureId texture, TextureDimension dimension, FilterModeKind filter,
                                int wrapMode, int anisoLevel, bool hasMipMap, int colorSpace) = 0;
  virtual void SetTextureTransform(int unit, TextureDimension dimension, int texGenMode, bool identity,
                                   const float matrix[16]) = 0;
  virtual void SetTextureName(GfxTextureId texture, const char* name) = 0;
  // Copies a per-draw property block; it overrides the material's values at the next draw.
  virtual void SetMaterialProperties(const MaterialPropertyBlock& block);
  // Compiles a GPU program from its source text through the program factory.
  virtual GpuProgram* CreateGpuProgram(const std::string& source, GpuProgramCreationRecord& output);
  virtual void SetShadersMainThread(const ShaderKit::SubProgram* const subPrograms[6],
                                    const ShaderKit::PropertySheet* properties) = 0;
  virtual bool IsShaderActive(int shaderType) const = 0;
  virtual void DestroySubProgram(ShaderKit::SubProgram* subProgram) = 0;
  virtual void DestroyGpuProgram(GpuProgram* program);
  virtual void SetConstantBufferInfo(int, int) {}
  virtual void DisableLights(int startLight) = 0;
  virtual void SetLight(int light, const VertexLightRecord& data) = 0;
  virtual void SetAmbient(const float ambient[4]) = 0;
  virtual void RecordEnableFog(int fogMode, const int valueProperties[4],
                               const ShaderKit::PropertySheet* properties);
  virtual void EnableFog(const FogSettings& fog) = 0;
  virtual void DisableFog() = 0;

  virtual VBO* CreateVBO() = 0;
  virtual void DeleteVBO(VBO* vbo) = 0;
  virtual DynamicVBO& GetDynamicVBO() = 0;

  // CPU skinning: Begin, one SkinMesh per mesh, End (which waits for every job).
  virtual void BeginSkinning(int maxSkinCount);
  virtual bool SkinMesh(const SkinMeshJob& job, VBO* target);
  virtual void EndSkinning();

  // Static batching: meshes that share one vertex buffer drawn with one indexed draw.
  virtual void BeginStaticBatching(const VertexChannelBindings& channels, PrimitiveKind topology);
  virtual int StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const IndexBufferData& indices,
                              int firstIndexByte, int indexCount);
  virtual void EndStaticBatching(VBO& vbo, const Matrix4x4f& matrix, uint32_t transformType,
                                 int sourceChannels);

  // Dynamic batching: small meshes transformed on the CPU into one chunk of the dynamic buffer.
  virtual void BeginDynamicBatching(const VertexChannelBindings& channels, uint32_t availableChannels,
                                    uint32_t maxVertices, uint32_t maxIndices, PrimitiveKind topology);
  virtual void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices,
                                uint32_t firstVertex, uint32_t vertexCount, const IndexBufferData& indices,
                                int firstIndexByte, int indexCount);
  virtual void EndDynamicBatching(uint32_t transformType);
  // Appends a sprite's geometry; returns the vertices written (0 when it does not fit).
  virtual int DynamicBatchSprite(const Matrix4x4f* matrix, const SpriteBatchData& sprite);
  virtual void AddBatchingStats(int batchedTris, int batchedVerts, int batchedCalls);

  virtual GPUSkinningInfo* CreateGPUSkinningInfo() = 0;
  virtual void DeleteGPUSkinningInfo(GPUSkinningInfo* info) = 0;
  virtual void SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame) = 0;
  virtual void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices, const void* influences,
                                    bool dirty) = 0;
  virtual void UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses) = 0;

  virtual RenderSurfaceHandle CreateRenderColorSurface(GfxTextureId texture, int width, int height,
                                                       int samples, int depth, TextureDimension dimension,
                                                       int format, uint32_t createFlags) = 0;
  virtual RenderSurfaceHandle CreateRenderDepthSurface(GfxTextureId texture, int width, int height,
                                                       int samples, int depth, int depthFormat,
                                                       uint32_t createFlags) = 0;
  virtual void DestroyRenderSurface(RenderSurfaceHandle& surface) = 0;
  virtual void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                int mipLevel, int cubeFace) = 0;
  // The arguments of SetRenderTargets and one more integer no device reads.
  virtual void SetRenderTarget(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                               int mipLevel, int cubeFace, int extra);
  virtual void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) = 0;
  virtual void DiscardContents(RenderSurfaceHandle& surface) = 0;
  virtual void ResetActiveSurfaceFlags() {}
  virtual void ResetSurfaceFlag(RenderSurfaceHandle) {}
  virtual void PrepareSurfacePair(RenderSurfaceHandle, RenderSurfaceHandle) {}
  virtual RenderSurfaceHandle GetActiveRenderColorSurface(int index) = 0;
  virtual RenderSurfaceHandle GetActiveRenderDepthSurface() = 0;
  virtual RenderSurfaceHandle GetBackBufferColorSurface() { return m_BackBufferColor; }
  virtual RenderSurfaceHandle GetBackBufferDepthSurface() { return m_BackBufferDepth; }
  virtual void SetBackBufferColorSurface(RenderSurfaceHandle surface) { m_BackBufferColor = surface; }
  virtual void SetBackBufferDepthSurface(RenderSurfaceHandle surface) { m_BackBufferDepth = surface; }
  // Both sizes at most maxRenderTextureSize.
  virtual bool IsTextureSizeSupported(int width, int height, int format) const;
  virtual void SetSurfaceFlags(RenderSurfaceHandle surface, uint32_t flags, uint32_t mask) = 0;

  // Texture IDs from a process-wide atomic counter (first ID 1); safe from any thread.
  virtual GfxTextureId CreateTextureID();
  virtual void FreeTextureID(GfxTextureId) {}
  virtual GfxNativeHandle GetNativeTextureForID(GfxTextureId texture) { return texture; }
  // Inserts or replaces the mapping in the texture ID map.
  virtual void RegisterNativeTexture(GfxTextureId texture, GfxNativeHandle native);
  virtual void UploadTexture2D(GfxTextureId texture, TextureDimension dimension, const uint8_t* data,
                               int dataSize, int width, int height, int format, int mipCount,
                               uint32_t uploadFlags, int skipMipLevels, int unused, int colorSpace) = 0;
  virtual void UploadTextureSubData2D(GfxTextureId texture, const uint8_t* data, int dataSize, int mipLevel,
                                      int x, int y, int width, int height, int format, int colorSpace) = 0;
  virtual void UploadTextureCube(GfxTextureId texture, const uint8_t* data, int dataSize, int faceDataSize,
                                 int size, int format, int mipCount, uint32_t uploadFlags,
                                 int colorSpace) = 0;
  virtual void UploadTexture3D(GfxTextureId texture, const uint8_t* data, int dataSize, int width, int height,
                               int depth, int format, int mipCount, uint32_t uploadFlags) = 0;
  virtual void DeleteTexture(GfxTextureId texture) = 0;
  virtual std::pair<int, int> QueryRegionPair(int, int, int, int, int, int) { return {1, 1}; }
  virtual void UploadTextureRegion(int, int, int, int, const void*, int, int) {}

  virtual bool KeepsFrameStats() const = 0;
  virtual void BeginFrame() = 0;
  virtual void EndFrame() = 0;
  virtual void PresentFrame() = 0;
  virtual void PresentFrameWithSurfaces(const void*) { PresentFrame(); }
  virtual bool IsValidState() = 0;
  // Try to recover a lost context; false means skip this frame.
  virtual bool HandleInvalidState() { return true; }
  virtual void SyncNativeState() {}
  virtual void FinishRendering() = 0;
  virtual uint32_t InsertCPUFence() { return 0; }
  virtual uint32_t GetNextCPUFence() { return 0; }
  virtual void WaitOnCPUFence(uint32_t) {}
  virtual void AcquireThreadOwnership() {}
  virtual void ReleaseThreadOwnership() {}

  // Draws a built-in shape through immediate mode: 0 cube, 1 sphere.
  virtual void ImmediateShape(float x, float y, float z, float scale, int shape);
  virtual void ImmediateVertex(float x, float y, float z) = 0;
  virtual void ImmediateNormal(float x, float y, float z) = 0;
  virtual void ImmediateColor(float r, float g, float b, float a) = 0;
  virtual void ImmediateTexCoordAll(float x, float y, float z) = 0;
  virtual void ImmediateTexCoord(int unit, float x, float y, float z) = 0;
  virtual void ImmediateBegin(int primitive) = 0;
  virtual void ImmediateEnd() = 0;

  virtual bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) = 0;
  virtual bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                             int destY) = 0;
  virtual void GrabIntoRenderTexture(RenderSurfaceHandle surface, int x, int y, int width, int height) = 0;
  virtual void BeforeDrawCall(bool immediateMode) = 0;
  virtual void AfterDrawCall() {}
  virtual bool IsPositionRequiredForTexGen(int unit) const = 0;
  virtual bool IsNormalRequiredForTexGen(int unit) const = 0;
  virtual bool IsPositionRequiredForTexGenAny() const = 0;
  virtual bool IsNormalRequiredForTexGenAny() const = 0;
  virtual void SetDeviceHint(int) {}

  virtual void ResetFrameStats();
  virtual void BeginFrameStats();
  virtual void EndFrameStats();
  virtual void SaveFrameStats();
  virtual void RestoreFrameStats();
  virtual void SynchronizeStats() {}
  virtual int GetCurrentTargetWidth() const { return 0; }
  virtual int GetCurrentTargetHeight() const { return 0; }
  virtual void Spare152() {}
  virtual void Spare153() {}
  virtual void RecreateResourcesAfterContextLoss() = 0;
  virtual int GetDefaultRTFormat() const { return 0; }
  virtual int GetDefaultHDRRTFormat() const { return 2; }
  virtual void* GetNativeGfxDevice() { return nullptr; }
  virtual void* GetNativeTexturePointer(GfxTextureId) { return nullptr; }
  // The texture ID map's entry; 0 when absent.
  virtual GfxNativeHandle GetNativeTextureID(GfxTextureId texture);
  // Brackets every registered plug-in render callback between BeforePluginRender and AfterPluginRender.
  virtual void IssuePluginEvent(int eventID);
  // A second process-wide counter, independent of texture IDs.
  virtual uint32_t CreateBufferID();
  virtual void FreeBufferID(uint32_t) {}

  // Compute slots the threaded client records; nothing on every direct device.
  virtual int UploadComputeData(uintptr_t, const void*, int) { return 0; }
  virtual int ComputeSyncCall(int, int, int) { return 0; }
  virtual int ComputeCallA(int, int, int) { return 0; }
  virtual int ComputeCallB(int, int) { return 0; }
  virtual int ComputeCallC(int, int) { return 0; }
  virtual int ComputeCallD(int, int) { return 0; }
  virtual uintptr_t CreateComputeProgram(const uint8_t*, int) { return 0; }
  virtual void DestroyComputeProgram(uintptr_t&) {}
  virtual void CreateComputeConstantBuffers(int, const int*, uintptr_t*) {}
  virtual void DestroyComputeConstantBuffers(int, const uintptr_t*) {}
  virtual void ComputeCallE(int) {}
  virtual void ComputeCallF(int) {}
  virtual void UploadComputeConstants(int) {}
  virtual void BindComputeResources(int) {}
  virtual void RunComputeProgram(int) {}
  virtual void ComputeCallG(int) {}
  virtual void ComputeCallH(int) {}
  virtual void SetStereoEye(int) {}
  virtual int Spare181() { return 0; }
  virtual void ApplyFrameSetting(int) {}

  // --- State every device shares (not virtual). ---
  RendererKind GetRenderer() const { return m_Renderer; }
  bool GetInvertProjectionMatrix() const { return m_InvertProjection; }
  bool UsesOpenGLClipSpace() const { return m_UsesOpenGLClipSpace; }
  bool IsInsideFrame() const { return m_InsideFrame; }
  int GetBackBufferDepthFormat() const { return m_BackBufferDepthFormat; }
  void SetBackBufferDepthFormat(int format) { m_BackBufferDepthFormat = format; }
  // Whether row 0 of a texture is its bottom row (OpenGL ES); elsewhere rendering into a texture flips.
  bool IsTextureOriginBottomLeft() const { return m_TextureOriginBottomLeft; }

  // The render textures bound as targets. The render-texture code above the device keeps this record here
  // so that it lives exactly as long as the device's binding does.
  static constexpr int kMaxActiveRenderTextures = 4;
  RenderTexture* GetActiveRenderTexture(int index) const { return m_ActiveRenderTextures[index]; }
  int GetActiveRenderTextureCount() const { return m_ActiveRenderTextureCount; }
  // Records `count` textures (at most four; the rest of the entries cleared; all cleared for null).
  void SetActiveRenderTextures(int count, RenderTexture* const* textures);
  // Bytes of render-texture surfaces alive, and how many grabs copied the current target into a texture.
  int64_t GetRenderTextureBytes() const { return m_RenderTextureBytes; }
  void AddRenderTextureBytes(int64_t bytes) { m_RenderTextureBytes += bytes; }
  int GetGrabCount() const { return m_GrabCount; }
  void CountGrab() { ++m_GrabCount; }

  BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
  const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParamValues; }
  const FogSettings& GetFogParams() const { return m_FogParams; }
  GfxDeviceStats& GetFrameStats() { return m_Stats; }
  const GfxDeviceStats& GetFrameStats() const { return m_Stats; }
  const BuiltinShaderParamIndices& GetBuiltinParamIndices(int programKind) const {
    return *m_BuiltinParamIndices[programKind];
  }

  // Fills light i's built-in vectors (colour, view-space position, spot direction, attenuation).
  void SetupVertexLightParams(int light, const VertexLightRecord& data);
  // Binds a resolved texture stage on the executing device: SetTexture on the fragment stage and, for
  // units 0-7, SetTextureTransform.
  static void ApplyTexEnvStage(int unit, int samplerUnit, const TexEnvData& stage);

  // Plug-in render callbacks that IssuePluginEvent calls (registered native plug-ins).
  using PluginRenderEventCallback = void (*)(int eventID);
  static void RegisterPluginRenderEventCallback(PluginRenderEventCallback callback);
  static void ClearPluginRenderEventCallbacks();

 protected:
  static constexpr int kGpuProgramKindCount = 6;
  static constexpr int kStaticBatchIndexCapacity = 49152;

  // The shared reset step: statistics, frame and recording flags, inverted projection, back-buffer depth
  // format, the program-kind index tables and the texture ID map. Each device runs it after its own setup.
  void OnCreate();
  // Writes one program kind's built-in index table (the empty one when null).
  void SetBuiltinParamIndices(int programKind, const BuiltinShaderParamIndices* indices) {
    m_BuiltinParamIndices[programKind] = indices != nullptr ? indices : &m_EmptyParamIndices;
  }
  void LinkVBO(VBO& vbo) { vbo.InsertAfter(m_VBOList); }
  // Every live buffer, for context-loss handling.
  template <class Function>
  void ForEachVBO(Function function) {
    for (VBO* vbo = m_VBOList.GetNextInList(); vbo != &m_VBOList;) {
      VBO* next = vbo->GetNextInList();
      function(*vbo);
      vbo = next;
    }
  }
  const MaterialPropertyBlock& GetMaterialProperties() const { return m_MaterialProperties; }
  void ClearMaterialProperties() { m_MaterialProperties.Clear(); }

  BuiltinShaderParamValues m_BuiltinParamValues;
  FogSettings m_FogParams;
  GfxDeviceStats m_Stats;
  GfxDeviceStats m_SavedStats;
  bool m_InsideFrame = false;
  bool m_IsRecording = false;
  bool m_DeviceFlagA = false;
  bool m_DeviceFlagB = false;
  bool m_InvertProjection = false;
  RendererKind m_Renderer = kRendererNull;
  bool m_UsesOpenGLClipSpace = false;
  bool m_TextureOriginBottomLeft = false;
  bool m_SecondDeviceFlag = false;
  int m_DeviceSetting = 0;
  int m_BackBufferDepthFormat = 0;
  RenderSurfaceHandle m_BackBufferColor = nullptr;
  RenderSurfaceHandle m_BackBufferDepth = nullptr;

 private:
  RenderTexture* m_ActiveRenderTextures[kMaxActiveRenderTextures] = {};
  int m_ActiveRenderTextureCount = 1;
  int64_t m_RenderTextureBytes = 0;
  int m_GrabCount = 0;

  // The list head of the live vertex buffers; never drawn.
  class VBOListHead final : public VBO {
   public:
    void UpdateVertexData(const VertexBufferData&) override {}
    void UpdateIndexData(const IndexBufferData&) override {}
    void DrawVBO(const VertexChannelBindings&, uint32_t, uint32_t, PrimitiveKind, uint32_t,
                 uint32_t) override {}
    void DrawCustomIndexed(const VertexChannelBindings&, const void*, uint32_t, PrimitiveKind, uint32_t,
                           uint32_t, uint32_t) override {}
    bool MapVertexStream(VertexStreamMapping&, uint32_t) override { return false; }
    void UnmapVertexStream(uint32_t) override {}
    bool IsVertexBufferLost() const override { return false; }
    int GetRuntimeMemorySize() const override { return 0; }
  };

  struct SkinJobEntry {
    SkinMeshJob job;
    VBO* target;
  };
  struct BatchState {
    VertexChannelBindings channels;
    PrimitiveKind topology = kPrimitiveTriangles;
    int64_t startTicks = 0;
    uint32_t indexCount = 0;
    uint32_t vertexCount = 0;
    int meshCount = 0;
    uint32_t lowestVertex = 0;
    uint32_t highestVertexEnd = 0;
    // Dynamic batching: the chunk's budgets and write positions.
    uint32_t availableChannels = 0;
    uint32_t stride = 0;
    uint32_t maxVertices = 0;
    uint32_t maxIndices = 0;
    uint8_t* vertexWrite = nullptr;
    uint16_t* indexWrite = nullptr;
    bool active = false;
  };

  void AppendBatchIndices(uint16_t* destination, uint32_t capacity, const uint16_t* source, int count,
                          int rebase);

  const BuiltinShaderParamIndices* m_BuiltinParamIndices[kGpuProgramKindCount];
  BuiltinShaderParamIndices m_EmptyParamIndices;
  MaterialPropertyBlock m_MaterialProperties;
  VBOListHead m_VBOList;

  int m_SkinJobGroup = -1;
  std::vector<SkinJobEntry> m_SkinJobs;
  uint16_t* m_StaticBatchIndices = nullptr;
  BatchState m_Batch;
};

// The operations a device adds when it can run on the graphics worker (every concrete device).
class GfxThreadableDevice : public GfxDevice {
 public:
  virtual void OnDeviceCreated(bool) {}
  virtual bool IsCombineModeSupported(uint32_t combiner) = 0;
  virtual void SetTextureCombinersThreadable(TextureCombinersHandle* handle, const TexEnvData* stages,
                                             const float (*stageColors)[4]) = 0;
  virtual void SetShadersThreadable(const void* first, GpuProgram* const programs[6],
                                    const GpuParamTable* const params[6],
                                    const uint8_t* const paramsBuffer[6]) = 0;
  // Parameters of a sub-program for a fog mode (a negative mode is taken as 0).
  virtual GpuParamTable* CreateShaderParameters(ShaderKit::SubProgram* subProgram, int fogMode) = 0;
  virtual void RegisterNativeTextureInfo(GfxTextureId, GfxNativeHandle) {}

  // Threadable devices bind programs through SetShadersThreadable only.
  void SetShadersMainThread(const ShaderKit::SubProgram* const subPrograms[6],
                            const ShaderKit::PropertySheet* properties) final;
};

// The current device. Until a device is installed this is a null device that draws nothing, so code that
// talks to the device also runs headless.
GfxDevice& GetGfxDevice();
// The device that really issues native calls: the executing device when a threaded client handed one to a
// worker, else the current device.
GfxDevice& GetRealGfxDevice();
// Whether a device was installed.
bool IsGfxDevice();
// Makes `device` the current device (not owned); null goes back to the null device. The device belongs to
// the thread that renders: install it before that thread uses GetGfxDevice.
void SetGfxDevice(GfxDevice* device);
void SetRealGfxDevice(GfxDevice* device);
// Records the calling thread as the one that renders.
void SetRenderThread();
bool IsRenderThread();
// Destroys the executing device when one is set.
void DestroyRealGfxDevice();
// 0 none chosen, 1 threaded, 2 direct.
void SetGfxThreadingMode(int mode);
int GetGfxThreadingMode();

// The device projection of a matrix for devices whose clip space is not OpenGL's: the second row negated
// when inverting, then clip depth mapped from -1..1 to 0..1. Nothing for OpenGL clip space.
void CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesOpenGLClipSpace, bool invert);
