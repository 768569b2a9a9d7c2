#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Threaded/GfxClientObjects.h"
#include "Runtime/GfxDevice/Threaded/GfxCommandQueue.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDisplayList.h"

class GfxDeviceWorker;
namespace ShaderKit {
struct GpuParamPatchRecorder;
}

// The device the engine talks to when the real device runs on the graphics worker. Every call is answered
// from what the client mirrors, or written as a command for the worker (waiting for it where the caller
// needs a result), or, when the client is not threaded or holds the device's context, forwarded to the
// real device on the calling thread. Both configurations hand out the same client objects (state objects,
// surfaces, combiner passes), so callers see one kind of handle.
//
// The client is used from one thread at a time and has no locks of its own; the worker reads the client
// objects named in commands and fills their real-object fields.
class GfxDeviceClient final : public GfxDevice {
 public:
  // `real` is not owned and must outlive the client. Threaded, the worker thread takes the real device's
  // context until the client goes.
  GfxDeviceClient(GfxThreadableDevice& real, bool threaded, uint32_t queueSize = GfxStream::kDefaultRingSize);
  // The client of the engine's start-up: it owns the real device, which is the executing device (the one
  // GetRealGfxDevice answers) until the client goes, and is destroyed after the worker ended.
  GfxDeviceClient(std::unique_ptr<GfxThreadableDevice> real, bool threaded, uint32_t queueSize);
  ~GfxDeviceClient() override;

  bool IsThreaded() const { return m_Threaded; }
  bool IsSerializing() const { return m_Serialize; }
  GfxDeviceWorker& GetWorker() { return *m_Worker; }
  GfxThreadableDevice& GetRealDevice() { return m_Real; }
  // Where the client's buffers write: the current queue, and the one that reaches the worker at once.
  GfxCommandWriter& GetWriter() { return m_Writer; }
  GfxCommandWriter& GetMainWriter() { return m_MainWriter; }

  // Display lists: between the two, calls are written into a recording instead of being performed. The end
  // performs the recording once and hands out the list when it can be replayed (else null and false). A
  // recording inside a recording is refused.
  bool BeginRecording();
  bool EndRecording(ThreadedDisplayList*& list);
  bool IsRecording() const { return m_RecordingDepth != 0; }
  // Replays a list (ThreadedDisplayList::Call) and brings the mirrors to the state it leaves.
  void CallDisplayList(ThreadedDisplayList& list);

  void InvalidateState() override;
  void BeforePluginRender() override {}
  void AfterPluginRender() override {}
  void SetDeviceSetting(int value) override;
  void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;
  void SetInvertProjectionMatrix(bool enable) override;

  const BlendStateObject* CreateBlendState(const BlendStateDesc& desc) override;
  const DepthStateObject* CreateDepthState(const DepthStateDesc& desc) override;
  const StencilStateObject* CreateStencilState(const StencilStateDesc& desc) override;
  const RasterStateObject* CreateRasterState(const RasterStateDesc& desc) override;
  void RecordSetBlendState(const BlendStateObject* state, int alphaRefProperty,
                           const ShaderKit::PropertySheet* properties) override;
  void RecordSetMaterial(const int colorProperties[4], int shininessProperty,
                         const ShaderKit::PropertySheet* properties) override;
  void RecordSetColor(int colorProperty, const ShaderKit::PropertySheet* properties) override;
  void RecordEnableFog(int fogMode, const int valueProperties[4],
                       const ShaderKit::PropertySheet* properties) override;
  void SetBlendState(const BlendStateObject* state, float alphaRef) override;
  void SetRasterState(const RasterStateObject* state) override;
  void SetDepthState(const DepthStateObject* state) override;
  void SetStencilState(const StencilStateObject* state, int stencilRef) override;
  void SetAuxiliaryFlag(bool enable) override;
  bool GetAuxiliaryFlag() const override { return m_AuxiliaryFlag; }
  void SetUserBackfaceMode(bool enable) override;
  void SetWireframe(bool wire) override;
  bool GetWireframe() const override { return m_Wireframe; }

  void SetWorldMatrix(const float matrix[16]) override;
  void SetViewMatrix(const float matrix[16]) override;
  void SetProjectionMatrix(const Matrix4x4f& matrix) override;
  void GetWorldViewMatrix(Matrix4x4f& out) override;
  const float* GetWorldMatrix() const override { return m_World.m_Data; }
  const float* GetViewMatrix() const override { return m_View.m_Data; }
  const float* GetProjectionMatrix() const override { return m_Projection.m_Data; }
  const float* GetDeviceProjectionMatrix() const override { return m_DeviceProjection.m_Data; }
  void SetInverseScale(float scale) override;
  void SetNormalizationAndBackface(int normalizationMode, bool mirrored) override;
  void SetFFLighting(bool on, bool separateSpecular, int colorMaterialMode) override;
  void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                   const float emissive[4], float shininess) override;
  void SetColor(const float color[4]) override;
  void SetViewport(int x, int y, int width, int height) override;
  void GetViewport(int out[4]) const override;
  void SetScissorRect(int x, int y, int width, int height) override;
  void DisableScissor() override;
  bool IsScissorEnabled() const override { return m_ScissorState == 1; }
  void GetScissorRect(int out[4]) const override;

  TextureCombinersHandle* CreateTextureCombiners(int count, const ShaderKit::ParserTextureStage* stages,
                                                 const ShaderKit::PropertySheet* properties, bool flagA,
                                                 bool flagB) override;
  void DeleteTextureCombiners(TextureCombinersHandle*& handle) override;
  void SetTextureCombiners(TextureCombinersHandle* handle,
                           const ShaderKit::PropertySheet* properties) override;
  void SetTexture(int shaderType, int unit, int samplerUnit, GfxTextureId texture, TextureDimension dimension,
                  float mipBias) override;
  void SetTextureParams(GfxTextureId texture, TextureDimension dimension, FilterModeKind filter, int wrapMode,
                        int anisoLevel, bool hasMipMap, int colorSpace) override;
  void SetTextureTransform(int unit, TextureDimension dimension, int texGenMode, bool identity,
                           const float matrix[16]) override;
  void SetTextureName(GfxTextureId texture, const char* name) override;
  void SetMaterialProperties(const MaterialPropertyBlock& block) override;
  GpuProgram* CreateGpuProgram(const std::string& source, GpuProgramCreationRecord& output) override;
  void SetShadersMainThread(const ShaderKit::SubProgram* const subPrograms[6],
                            const ShaderKit::PropertySheet* properties) override;
  bool IsShaderActive(int shaderType) const override;
  void DestroySubProgram(ShaderKit::SubProgram* subProgram) override;
  void SetConstantBufferInfo(int id, int size) override;
  void DisableLights(int startLight) override;
  void SetLight(int light, const VertexLightRecord& data) override;
  void SetAmbient(const float ambient[4]) override;
  void EnableFog(const FogSettings& fog) override;
  void DisableFog() override;

  VBO* CreateVBO() override;
  void DeleteVBO(VBO* vbo) override;
  DynamicVBO& GetDynamicVBO() override;

  void BeginSkinning(int maxSkinCount) override;
  bool SkinMesh(const SkinMeshJob& job, VBO* target) override;
  void EndSkinning() override;
  void BeginStaticBatching(const VertexChannelBindings& channels, PrimitiveKind topology) override;
  int StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const IndexBufferData& indices,
                      int firstIndexByte, int indexCount) override;
  void EndStaticBatching(VBO& vbo, const Matrix4x4f& matrix, uint32_t transformType,
                         int sourceChannels) override;
  void BeginDynamicBatching(const VertexChannelBindings& channels, uint32_t availableChannels,
                            uint32_t maxVertices, uint32_t maxIndices, PrimitiveKind topology) override;
  void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, uint32_t firstVertex,
                        uint32_t vertexCount, const IndexBufferData& indices, int firstIndexByte,
                        int indexCount) override;
  void EndDynamicBatching(uint32_t transformType) override;
  int DynamicBatchSprite(const Matrix4x4f* matrix, const SpriteBatchData& sprite) override;
  void AddBatchingStats(int batchedTris, int batchedVerts, int batchedCalls) override;

  GPUSkinningInfo* CreateGPUSkinningInfo() override;
  void DeleteGPUSkinningInfo(GPUSkinningInfo* info) override;
  void SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame) override;
  void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices, const void* influences,
                            bool dirty) override;
  void UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const Matrix4x4f* poses) override;

  RenderSurfaceHandle CreateRenderColorSurface(GfxTextureId texture, int width, int height, int samples,
                                               int depth, TextureDimension dimension, int format,
                                               uint32_t createFlags) override;
  RenderSurfaceHandle CreateRenderDepthSurface(GfxTextureId texture, int width, int height, int samples,
                                               int depth, int depthFormat, uint32_t createFlags) override;
  void DestroyRenderSurface(RenderSurfaceHandle& surface) override;
  void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                        int cubeFace) override;
  void SetRenderTarget(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                       int cubeFace, int extra) override;
  void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
  void DiscardContents(RenderSurfaceHandle& surface) override;
  void ResetActiveSurfaceFlags() override;
  void ResetSurfaceFlag(RenderSurfaceHandle surface) override;
  void PrepareSurfacePair(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
  RenderSurfaceHandle GetActiveRenderColorSurface(int index) override { return m_ActiveColors[index]; }
  RenderSurfaceHandle GetActiveRenderDepthSurface() override { return m_ActiveDepth; }
  void SetSurfaceFlags(RenderSurfaceHandle surface, uint32_t flags, uint32_t mask) override;

  GfxNativeHandle GetNativeTextureForID(GfxTextureId texture) override;
  void RegisterNativeTexture(GfxTextureId texture, GfxNativeHandle native) override;
  void UploadTexture2D(GfxTextureId texture, TextureDimension dimension, const uint8_t* data, int dataSize,
                       int width, int height, int format, int mipCount, uint32_t uploadFlags,
                       int skipMipLevels, int usageMode, int colorSpace) override;
  void UploadTextureSubData2D(GfxTextureId texture, const uint8_t* data, int dataSize, int mipLevel, int x,
                              int y, int width, int height, int format, int colorSpace) override;
  void UploadTextureCube(GfxTextureId texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                         int format, int mipCount, uint32_t uploadFlags, int colorSpace) override;
  void UploadTexture3D(GfxTextureId texture, const uint8_t* data, int dataSize, int width, int height,
                       int depth, int format, int mipCount, uint32_t uploadFlags) override;
  void DeleteTexture(GfxTextureId texture) override;
  std::pair<int, int> QueryRegionPair(int a, int b, int c, int d, int e, int f) override;
  void UploadTextureRegion(int a, int b, int c, int d, const void* data, int dataSize, int e) override;

  bool KeepsFrameStats() const override { return m_Threaded; }
  void BeginFrame() override;
  void EndFrame() override;
  void PresentFrame() override { PresentFrameWithSurfaces(nullptr); }
  void PresentFrameWithSurfaces(const void* record) override;
  bool IsValidState() override { return m_Real.IsValidState(); }
  bool HandleInvalidState() override;
  void SyncNativeState() override { GetRealGfxDevice().SyncNativeState(); }
  void FinishRendering() override;
  uint32_t InsertCPUFence() override;
  uint32_t GetNextCPUFence() override;
  void WaitOnCPUFence(uint32_t fence) override;
  void AcquireThreadOwnership() override;
  void ReleaseThreadOwnership() override;

  void ImmediateVertex(float x, float y, float z) override;
  void ImmediateNormal(float x, float y, float z) override;
  void ImmediateColor(float r, float g, float b, float a) override;
  void ImmediateTexCoordAll(float x, float y, float z) override;
  void ImmediateTexCoord(int unit, float x, float y, float z) override;
  void ImmediateBegin(int primitive) override;
  void ImmediateEnd() override;

  bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
  bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                     int destY) override;
  void GrabIntoRenderTexture(RenderSurfaceHandle surface, int x, int y, int width, int height) override;
  void BeforeDrawCall(bool immediateMode) override;
  bool IsPositionRequiredForTexGen(int unit) const override;
  bool IsNormalRequiredForTexGen(int unit) const override;
  bool IsPositionRequiredForTexGenAny() const override;
  bool IsNormalRequiredForTexGenAny() const override;
  void SetDeviceHint(int hint) override;

  void ResetFrameStats() override;
  void BeginFrameStats() override;
  void EndFrameStats() override;
  void SaveFrameStats() override;
  void RestoreFrameStats() override;
  void SynchronizeStats() override;
  void RecreateResourcesAfterContextLoss() override {}
  int GetDefaultRTFormat() const override { return m_Real.GetDefaultRTFormat(); }
  int GetDefaultHDRRTFormat() const override { return m_Real.GetDefaultHDRRTFormat(); }
  void* GetNativeGfxDevice() override;
  void* GetNativeTexturePointer(GfxTextureId texture) override;
  GfxNativeHandle GetNativeTextureID(GfxTextureId texture) override;
  void IssuePluginEvent(int eventID) override;
  void SetStereoEye(int eye) override;
  void ApplyFrameSetting(int value) override;

 private:
  // One client object per description; its real object comes from the worker or from `create`.
  template <class Map, class Create>
  auto* CreateState(Map& map, const typename Map::key_type& desc, GfxCommandId command, Create create);

  template <class... Pieces>
  void Write(GfxCommandId command, const Pieces&... pieces) {
    m_Writer.WriteCommand(command);
    (m_Writer.WriteValue(pieces), ...);
  }
  void Submit() { m_Writer.Submit(); }
  // Submits a synchronous command and waits until the worker performed it; in a recording only submits.
  void SubmitAndWait();
  // Calls that return data cannot be recorded: inside a recording they mark it not replayable and answer
  // nothing (true when so).
  bool RefuseInRecording();
  void MarkNotRecordable() {
    if (m_RecordingDepth != 0) m_Recording.notRecordable = true;
  }
  // A value looked up in the sheet, written as a piece at `where` in the current queue; a recording notes a
  // patch for a value from outside the sheet.
  void PutLookedUpValue(int nameId, const ShaderKit::PropertySheet* properties, bool vector, float* where);
  void NotePatch(std::vector<GfxValuePatch>& list, int nameId, int status, const float* source,
                 const void* where);
  uint32_t RecordOffset(const void* where) const {
    return static_cast<uint32_t>(static_cast<const uint8_t*>(where) - m_RecordQueue.GetBuffer());
  }
  bool* ActiveKinds() { return m_RecordingDepth != 0 ? m_Recording.activeKinds : m_ActiveKinds; }
  const bool* ActiveKinds() const { return m_RecordingDepth != 0 ? m_Recording.activeKinds : m_ActiveKinds; }
  void RecordTextureBinding(const ShaderKit::ParserTextureStage& stage,
                            const ShaderKit::PropertySheet* properties, const void* binding);
  void RecordParamPatches(const ShaderKit::GpuParamPatchRecorder& recorder, uint32_t base);
  // Synchronous commands that go to the worker at once, also while recording.
  void SubmitMainAndWait();
  // Runs `call` on the real device from this thread, holding its context for the call.
  template <class Call>
  auto WithRealDevice(Call call);

  ClientRenderSurface* MakeSurface(GfxTextureId texture, int width, int height, bool color);
  void SetActiveContent(uint32_t clearFlags);
  void KeepPreviousTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth);
  void StoreActiveTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth);
  GfxCmdRenderTargets TargetsPayload(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                     int mipLevel, int cubeFace) const;
  void ForwardRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                            int cubeFace, const int* extra);
  void SetTexGenMasks(int unit, int texGenMode);
  // Batches end with the real device's world matrix set: the mirror follows.
  void MirrorWorldMatrix(const float matrix[16]);
  void UpdateViewProjection();

  GfxThreadableDevice& m_Real;
  std::unique_ptr<GfxThreadableDevice> m_OwnedReal;  // null when the caller owns the real device
  const bool m_Threaded;
  bool m_Serialize;
  ThreadedStreamBuffer m_MainQueue;
  ThreadedStreamBuffer m_RecordQueue;
  GfxCommandWriter m_Writer;      // the current queue: the main one, or the recording
  GfxCommandWriter m_MainWriter;  // commands that always go to the worker at once
  std::unique_ptr<GfxDeviceWorker> m_Worker;
  std::unique_ptr<class ThreadedDynamicVBO> m_DynamicVBO;  // threaded only
  int m_RecordingDepth = 0;
  int m_StaticBatchMeshes = 0;  // answered by StaticBatchMesh without asking the worker
  GfxRecordingState m_Recording;

  struct DescLess {
    template <class Desc>
    bool operator()(const Desc& a, const Desc& b) const {
      return std::memcmp(&a, &b, sizeof(Desc)) < 0;
    }
  };
  template <class Desc, class Real>
  using StateMap = std::map<Desc, std::unique_ptr<ClientDeviceState<Real>>, DescLess>;
  StateMap<BlendStateDesc, BlendStateObject> m_BlendStates;
  StateMap<DepthStateDesc, DepthStateObject> m_DepthStates;
  StateMap<StencilStateDesc, StencilStateObject> m_StencilStates;
  StateMap<RasterStateDesc, RasterStateObject> m_RasterStates;

  bool m_AuxiliaryFlag = false;
  bool m_Wireframe = false;
  Matrix4x4f m_World;
  Matrix4x4f m_View;
  Matrix4x4f m_Projection;
  Matrix4x4f m_DeviceProjection;
  Matrix4x4f m_ViewProjection;
  Matrix4x4f m_WorldView;
  uint32_t m_TransformDirty = 7;
  int m_Viewport[4] = {0, 0, 0, 0};
  int m_Scissor[4] = {0, 0, 0, 0};
  int m_ScissorState = -1;  // unknown until set
  RenderSurfaceHandle m_ActiveColors[GfxCmdRenderTargets::kMaxColors] = {};
  RenderSurfaceHandle m_ActiveDepth = nullptr;
  std::unique_ptr<ClientRenderSurface> m_BackBufferColorRecord;
  std::unique_ptr<ClientRenderSurface> m_BackBufferDepthRecord;
  int m_OwnershipDepth = 0;
  uint32_t m_PresentCount = 0;
  bool m_PresentPending = false;
  uint32_t m_TexGenPositionUnits = 0;
  uint32_t m_TexGenNormalUnits = 0;
  bool m_ActiveKinds[GfxCmdSetShaders::kKinds] = {};  // outside recordings
  VertexLightRecord m_Lights[8] = {};
};
