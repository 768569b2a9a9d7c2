#include "Runtime/GfxDevice/GfxDevice.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/GfxDevice/GfxTextureIdMap.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramFactory.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Internal/BatchGeometry.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"

namespace {

constexpr char kNoRecordingMessage[] = "GfxDevice does not support recording";

// Texture and buffer IDs are taken while textures load on other threads.
std::atomic<GfxTextureId> g_TextureIDCounter{0};
std::atomic<uint32_t> g_BufferIDCounter{0};

// Installed on the main thread at start-up but read from wherever the device is reached, so published
// with release/acquire rather than as bare pointers.
std::atomic<GfxDevice*> g_CurrentDevice{nullptr};
std::atomic<GfxDevice*> g_RealDevice{nullptr};
std::atomic<int> g_ThreadingMode{0};
std::thread::id g_RenderThread;

std::vector<GfxDevice::PluginRenderEventCallback>& GetPluginCallbacks() {
  static std::vector<GfxDevice::PluginRenderEventCallback> callbacks;
  return callbacks;
}

NullGfxDevice& GetNullGfxDevice() {
  static NullGfxDevice device;
  return device;
}

Vector4f TransformDirection(const Matrix4x4f& m, const float* d) {
  return Vector4f(m.Get(0, 0) * d[0] + m.Get(0, 1) * d[1] + m.Get(0, 2) * d[2],
                  m.Get(1, 0) * d[0] + m.Get(1, 1) * d[1] + m.Get(1, 2) * d[2],
                  m.Get(2, 0) * d[0] + m.Get(2, 1) * d[1] + m.Get(2, 2) * d[2], 0.0f);
}

Vector4f TransformPoint(const Matrix4x4f& m, const float* p) {
  Vector4f result = TransformDirection(m, p);
  result.x += m.Get(0, 3);
  result.y += m.Get(1, 3);
  result.z += m.Get(2, 3);
  result.w = 1.0f;
  return result;
}

// Render modes of the dynamic buffer by batching topology (line strips are not batched).
int DynamicRenderModeFor(PrimitiveKind topology) {
  switch (topology) {
    case kPrimitiveTriangleStrip:
      return kDrawIndexedTriangleStrip;
    case kPrimitiveQuads:
      return kDrawIndexedQuads;
    case kPrimitiveLines:
      return kDrawIndexedLines;
    case kPrimitivePoints:
      return kDrawIndexedPoints;
    default:
      return kDrawIndexedTriangles;
  }
}

}  // namespace

GfxDevice::GfxDevice() {
  OnCreate();
}

GfxDevice::~GfxDevice() {
  // Buffers belong to their owners; they are only unlinked so that none points back at this device.
  while (m_VBOList.IsInList())
    m_VBOList.GetNextInList()->RemoveFromList();
  ORVEX_FREE(kMemGfxDevice, m_StaticBatchIndices);
}

void GfxDevice::OnCreate() {
  m_Stats.ResetCounters();
  m_SavedStats.ResetCounters();
  m_InsideFrame = false;
  m_IsRecording = false;
  m_DeviceFlagA = false;
  m_InvertProjection = false;
  m_BackBufferDepthFormat = 0;
  for (const BuiltinShaderParamIndices*& indices : m_BuiltinParamIndices)
    indices = &m_EmptyParamIndices;
  GetGfxTextureIdMap();
}

void GfxDevice::SetInvertProjectionMatrix(bool enable) {
  if (enable == m_InvertProjection) return;
  m_InvertProjection = enable;
  Vector4f projectionParams = m_BuiltinParamValues.GetVectorParam(kShaderVecProjectionParams);
  projectionParams.x = enable ? -1.0f : 1.0f;
  m_BuiltinParamValues.SetVectorParam(kShaderVecProjectionParams, projectionParams);
  Matrix4x4f& projection = m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatProjection);
  projection.Get(1, 1) = -projection.Get(1, 1);
  projection.Get(1, 3) = -projection.Get(1, 3);
}

void GfxDevice::RecordSetBlendState(const BlendStateObject*, int, const ShaderKit::PropertySheet*) {
  ErrorString(kNoRecordingMessage);
}

void GfxDevice::RecordSetMaterial(const int[4], int, const ShaderKit::PropertySheet*) {
  ErrorString(kNoRecordingMessage);
}

void GfxDevice::RecordSetColor(int, const ShaderKit::PropertySheet*) {
  ErrorString(kNoRecordingMessage);
}

void GfxDevice::RecordEnableFog(int, const int[4], const ShaderKit::PropertySheet*) {
  ErrorString(kNoRecordingMessage);
}

void GfxDevice::SetWorldMatrixAndType(const float matrix[16], uint32_t transformType) {
  SetWorldMatrix(matrix);
  SetNormalizationAndBackface(static_cast<int>(transformType & kNormalizationMask),
                              (transformType & kOddNegativeScaleTransform) != 0);
}

void GfxDevice::SetInverseScale(float scale) {
  m_BuiltinParamValues.SetInstanceVectorParam(kShaderInstanceVecScale, Vector4f(0, 0, 0, scale));
}

void GfxDevice::SetMaterialProperties(const MaterialPropertyBlock& block) {
  m_MaterialProperties.records = block.records;
  m_MaterialProperties.values = block.values;
}

GpuProgram* GfxDevice::CreateGpuProgram(const std::string& source, GpuProgramCreationRecord& output) {
  return CreateGpuProgramFromSource(source, output);
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program) {
  delete program;
}

void GfxDevice::SetRenderTarget(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                int mipLevel, int cubeFace, int) {
  SetRenderTargets(count, colors, depth, mipLevel, cubeFace);
}

void GfxDevice::SetActiveRenderTextures(int count, RenderTexture* const* textures) {
  m_ActiveRenderTextureCount = std::clamp(count, 0, kMaxActiveRenderTextures);
  for (int i = 0; i < kMaxActiveRenderTextures; ++i)
    m_ActiveRenderTextures[i] = textures != nullptr && i < m_ActiveRenderTextureCount ? textures[i] : nullptr;
}

bool GfxDevice::IsTextureSizeSupported(int width, int height, int) const {
  const int limit = GetDeviceCaps().maxRenderTextureSize;
  return width <= limit && height <= limit;
}

GfxTextureId GfxDevice::CreateTextureID() {
  return g_TextureIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}

void GfxDevice::RegisterNativeTexture(GfxTextureId texture, GfxNativeHandle native) {
  GetGfxTextureIdMap().Insert(texture, native);
}

GfxNativeHandle GfxDevice::GetNativeTextureID(GfxTextureId texture) {
  return GetGfxTextureIdMap().Find(texture);
}

uint32_t GfxDevice::CreateBufferID() {
  return g_BufferIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}

void GfxDevice::IssuePluginEvent(int eventID) {
  if (!IsGfxDevice()) return;
  for (PluginRenderEventCallback callback : GetPluginCallbacks()) {
    BeforePluginRender();
    callback(eventID);
    AfterPluginRender();
  }
}

void GfxDevice::RegisterPluginRenderEventCallback(PluginRenderEventCallback callback) {
  GetPluginCallbacks().push_back(callback);
}

void GfxDevice::ClearPluginRenderEventCallbacks() {
  GetPluginCallbacks().clear();
}

void GfxDevice::ResetFrameStats() {
  m_Stats.ResetCounters();
}

void GfxDevice::BeginFrameStats() {
  m_Stats.BeginFrameTiming();
}

void GfxDevice::EndFrameStats() {
  m_Stats.EndFrameTiming();
}

void GfxDevice::SaveFrameStats() {
  m_SavedStats.CopyCountersAndTimingFrom(m_Stats);
}

void GfxDevice::RestoreFrameStats() {
  m_Stats.CopyCountersAndTimingFrom(m_SavedStats);
}

void GfxDevice::SetupVertexLightParams(int light, const VertexLightRecord& data) {
  const Matrix4x4f& view = m_BuiltinParamValues.GetMatrixParam(kShaderMatView);
  m_BuiltinParamValues.SetVectorParam(kShaderVecLightColor0 + light,
                                      Vector4f(data.color[0], data.color[1], data.color[2], data.color[3]));
  constexpr int kDirectionalLight = 1;
  Vector4f position = data.type == kDirectionalLight ? TransformDirection(view, data.position)
                                                     : TransformPoint(view, data.position);
  if (data.type == kDirectionalLight) position = Vector4f(-position.x, -position.y, -position.z, 0.0f);
  m_BuiltinParamValues.SetVectorParam(kShaderVecLightPosition0 + light, position);

  Vector4f spotDirection(0, 0, 1, 0);
  Vector4f attenuation(-1.0f, 1.0f, data.quadAtten, data.range * data.range);
  if (data.spotAngle > 0.0f) {
    const Vector4f direction = TransformDirection(view, data.spotDirection);
    spotDirection = Vector4f(-direction.x, -direction.y, -direction.z, 0.0f);
    const float radians = data.spotAngle * static_cast<float>(M_PI) / 180.0f;
    const float cosHalf = std::cos(radians * 0.5f);
    const float cosQuarter = std::cos(radians * 0.25f);
    attenuation.x = cosHalf;
    attenuation.y = cosQuarter != cosHalf ? 1.0f / (cosQuarter - cosHalf) : 1.0f;
  }
  m_BuiltinParamValues.SetVectorParam(kShaderVecSpotDirection0 + light, spotDirection);
  m_BuiltinParamValues.SetVectorParam(kShaderVecLightAtten0 + light, attenuation);
}

void GfxDevice::ApplyTexEnvStage(int unit, int samplerUnit, const TexEnvData& stage) {
  GfxDevice& device = GetRealGfxDevice();
  const TextureDimension dimension = static_cast<TextureDimension>(stage.GetDimension());
  device.SetTexture(2, unit, samplerUnit, stage.textureID, dimension, stage.mipBias);
  constexpr int kTransformableUnits = 8;
  if (unit < kTransformableUnits)
    device.SetTextureTransform(unit, dimension, stage.GetTexGen(), stage.IsIdentity(), stage.matrix);
}

// --- CPU skinning ---

void GfxDevice::BeginSkinning(int maxSkinCount) {
  JobScheduler* scheduler = GetJobScheduler();
  m_SkinJobGroup = scheduler != nullptr ? scheduler->BeginGroup(maxSkinCount) : -1;
  m_SkinJobs.clear();
  m_SkinJobs.reserve(static_cast<size_t>(std::max(maxSkinCount, 0)));
}

bool GfxDevice::SkinMesh(const SkinMeshJob& job, VBO* target) {
  SkinJobEntry entry{job, target};
  if (target != nullptr) {
    VertexStreamMapping mapping;
    if (!target->MapVertexStream(mapping, 0)) {
      ReleaseSkinJob(entry.job);
      return false;
    }
    entry.job.destination = mapping.data;
  }
  // The array never grows past the reserved count, so queued jobs keep their addresses.
  if (m_SkinJobs.size() == m_SkinJobs.capacity()) {
    if (target != nullptr) target->UnmapVertexStream(0);
    ReleaseSkinJob(entry.job);
    return false;
  }
  m_SkinJobs.push_back(entry);
  SkinMeshJob& queued = m_SkinJobs.back().job;
  JobScheduler* scheduler = GetJobScheduler();
  if (scheduler == nullptr || m_SkinJobGroup < 0 ||
      !scheduler->SubmitJob(m_SkinJobGroup, &SkinMeshJobFunction, &queued, nullptr))
    SkinMeshJobFunction(&queued);
  return true;
}

void GfxDevice::EndSkinning() {
  if (JobScheduler* scheduler = GetJobScheduler(); scheduler != nullptr && m_SkinJobGroup >= 0)
    scheduler->WaitForGroup(m_SkinJobGroup);
  m_SkinJobGroup = -1;
  for (SkinJobEntry& entry : m_SkinJobs) {
    if (entry.target != nullptr) entry.target->UnmapVertexStream(0);
    ReleaseSkinJob(entry.job);
  }
  m_SkinJobs.clear();
}

// --- Batching ---

void GfxDevice::AppendBatchIndices(uint16_t* destination, uint32_t capacity, const uint16_t* source,
                                   int count, int rebase) {
  m_Batch.indexCount +=
      CopyBatchIndicesWithOffset(destination, m_Batch.indexCount, capacity, source, count, rebase,
                                 m_Batch.topology == kPrimitiveTriangleStrip, m_Batch.meshCount > 0);
}

void GfxDevice::BeginStaticBatching(const VertexChannelBindings& channels, PrimitiveKind topology) {
  if (m_StaticBatchIndices == nullptr)
    m_StaticBatchIndices = static_cast<uint16_t*>(
        ORVEX_MALLOC_ALIGNED(kMemGfxDevice, kStaticBatchIndexCapacity * sizeof(uint16_t), 32));
  m_Batch = BatchState();
  m_Batch.startTicks = GetAbsoluteTicks();
  m_Batch.channels = channels;
  m_Batch.topology = topology;
  m_Batch.lowestVertex = UINT32_MAX;
  m_Batch.active = true;
}

int GfxDevice::StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const IndexBufferData& indices,
                               int firstIndexByte, int indexCount) {
  m_Batch.vertexCount += vertexCount;
  m_Batch.lowestVertex = std::min(m_Batch.lowestVertex, firstVertex);
  m_Batch.highestVertexEnd = std::max(m_Batch.highestVertexEnd, firstVertex + vertexCount);
  const uint16_t* source = SourceIndexRange(indices, firstIndexByte, indexCount);
  if (m_StaticBatchIndices != nullptr && source != nullptr)
    AppendBatchIndices(m_StaticBatchIndices, kStaticBatchIndexCapacity, source, indexCount, 0);
  return ++m_Batch.meshCount;
}

void GfxDevice::EndStaticBatching(VBO& vbo, const Matrix4x4f& matrix, uint32_t transformType, int) {
  SetWorldMatrixAndType(matrix.m_Data, transformType);
  vbo.DrawCustomIndexed(m_Batch.channels, m_StaticBatchIndices, m_Batch.indexCount, m_Batch.topology,
                        m_Batch.lowestVertex, m_Batch.highestVertexEnd, m_Batch.vertexCount);
  m_Stats.AddBatch(m_Batch.meshCount,
                   GetPrimitiveCount(static_cast<int>(m_Batch.indexCount), m_Batch.topology),
                   static_cast<int>(m_Batch.vertexCount), m_Batch.startTicks);
  m_Batch.active = false;
}

void GfxDevice::BeginDynamicBatching(const VertexChannelBindings& channels, uint32_t availableChannels,
                                     uint32_t maxVertices, uint32_t maxIndices, PrimitiveKind topology) {
  m_Batch = BatchState();
  m_Batch.startTicks = GetAbsoluteTicks();
  m_Batch.channels = channels;
  m_Batch.topology = topology;
  m_Batch.availableChannels = availableChannels & ((1u << kMeshChannelCount) - 1);
  m_Batch.maxVertices = maxVertices;
  m_Batch.maxIndices = topology == kPrimitiveQuads ? maxIndices / 4 * 6 : maxIndices;
  m_Batch.stride = static_cast<uint32_t>(GetDefaultVertexStride(m_Batch.availableChannels));
  void* vertices = nullptr;
  uint16_t* indices = nullptr;
  m_Batch.active =
      GetDynamicVBO().GetChunk(m_Batch.availableChannels, m_Batch.maxVertices, m_Batch.maxIndices,
                               DynamicRenderModeFor(topology), &vertices, &indices);
  m_Batch.vertexWrite = static_cast<uint8_t*>(vertices);
  m_Batch.indexWrite = indices;
}

void GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices,
                                 uint32_t firstVertex, uint32_t vertexCount, const IndexBufferData& indices,
                                 int firstIndexByte, int indexCount) {
  if (!m_Batch.active || m_Batch.vertexWrite == nullptr) return;
  const uint16_t* source = SourceIndexRange(indices, firstIndexByte, indexCount);
  if (source == nullptr || vertexCount > m_Batch.maxVertices - m_Batch.vertexCount) return;
  std::vector<uint16_t> expanded;
  if (m_Batch.topology == kPrimitiveQuads) {
    expanded.resize(static_cast<size_t>(indexCount / 4) * 6);
    const int quads = QuadsToTriangles(expanded.data(), static_cast<int>(expanded.size() * sizeof(uint16_t)),
                                       source, indexCount / 4);
    source = expanded.data();
    indexCount = quads * 6;
  }
  // The topology of the chunk's indices: quads were expanded to triangles above.
  const PrimitiveKind savedTopology = m_Batch.topology;
  if (m_Batch.topology == kPrimitiveQuads) m_Batch.topology = kPrimitiveTriangles;
  const uint32_t before = m_Batch.indexCount;
  AppendBatchIndices(m_Batch.indexWrite, m_Batch.maxIndices, source, indexCount,
                     static_cast<int>(m_Batch.vertexCount) - static_cast<int>(firstVertex));
  m_Batch.topology = savedTopology;
  if (m_Batch.indexCount == before && indexCount > 0) return;
  TransformBatchMeshVertices(m_Batch.vertexWrite + size_t{m_Batch.vertexCount} * m_Batch.stride, matrix,
                             vertices, firstVertex, vertexCount, m_Batch.availableChannels);
  m_Batch.vertexCount += vertexCount;
  ++m_Batch.meshCount;
}

int GfxDevice::DynamicBatchSprite(const Matrix4x4f* matrix, const SpriteBatchData& sprite) {
  if (!m_Batch.active || m_Batch.vertexWrite == nullptr || sprite.vertexCount < 0 ||
      static_cast<uint32_t>(sprite.vertexCount) > m_Batch.maxVertices - m_Batch.vertexCount)
    return 0;
  const uint32_t before = m_Batch.indexCount;
  AppendBatchIndices(m_Batch.indexWrite, m_Batch.maxIndices, sprite.indices, sprite.indexCount,
                     static_cast<int>(m_Batch.vertexCount));
  if (m_Batch.indexCount == before && sprite.indexCount > 0) return 0;
  Matrix4x4f identity;
  identity.SetIdentity();
  FillSpriteBatchGeometry(m_Batch.vertexWrite + size_t{m_Batch.vertexCount} * m_Batch.stride,
                          matrix != nullptr ? *matrix : identity, sprite, m_Batch.availableChannels);
  m_Batch.vertexCount += static_cast<uint32_t>(sprite.vertexCount);
  ++m_Batch.meshCount;
  return sprite.vertexCount;
}

void GfxDevice::EndDynamicBatching(uint32_t transformType) {
  if (!m_Batch.active) return;
  DynamicVBO& buffer = GetDynamicVBO();
  buffer.ReleaseChunk(m_Batch.vertexCount, m_Batch.indexCount);
  Matrix4x4f identity;
  identity.SetIdentity();
  SetWorldMatrixAndType(identity.m_Data, transformType);
  buffer.DrawChunk(m_Batch.channels);
  const PrimitiveKind counted = m_Batch.topology == kPrimitiveQuads ? kPrimitiveTriangles : m_Batch.topology;
  m_Stats.AddBatch(m_Batch.meshCount, GetPrimitiveCount(static_cast<int>(m_Batch.indexCount), counted),
                   static_cast<int>(m_Batch.vertexCount), m_Batch.startTicks);
  m_Batch.active = false;
}

void GfxDevice::AddBatchingStats(int batchedTris, int batchedVerts, int batchedCalls) {
  m_Stats.AddBatch(batchedCalls, batchedTris, batchedVerts, 0);
}

// --- Immediate shapes ---

void GfxDevice::ImmediateShape(float x, float y, float z, float scale, int shape) {
  const ImmediateShapeGeometry* geometry = GetImmediateShapeGeometry(shape);
  if (geometry == nullptr) {
    ErrorString("Unknown ImmediateShape");
    return;
  }
  ImmediateBegin(geometry->primitive);
  ImmediateNormal(0.0f, 0.0f, 0.0f);
  for (int i = 0; i < geometry->vertexCount; ++i) {
    const float* corner = geometry->corners[geometry->indices[i]];
    ImmediateVertex(x + corner[0] * scale * geometry->radius, y + corner[1] * scale * geometry->radius,
                    z + corner[2] * scale * geometry->radius);
  }
  ImmediateEnd();
}

// --- The threadable device ---

void GfxThreadableDevice::SetShadersMainThread(const ShaderKit::SubProgram* const[6],
                                               const ShaderKit::PropertySheet*) {
  ErrorString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}

// --- Process-wide accessors ---

GfxDevice& GetGfxDevice() {
  GfxDevice* device = g_CurrentDevice.load(std::memory_order_acquire);
  return device != nullptr ? *device : GetNullGfxDevice();
}

GfxDevice& GetRealGfxDevice() {
  GfxDevice* real = g_RealDevice.load(std::memory_order_acquire);
  return real != nullptr ? *real : GetGfxDevice();
}

bool IsGfxDevice() {
  return g_CurrentDevice.load(std::memory_order_acquire) != nullptr;
}

void SetGfxDevice(GfxDevice* device) {
  g_CurrentDevice.store(device, std::memory_order_release);
}

void SetRealGfxDevice(GfxDevice* device) {
  g_RealDevice.store(device, std::memory_order_release);
  SetRenderThread();
}

void SetRenderThread() {
  g_RenderThread = std::this_thread::get_id();
}

bool IsRenderThread() {
  return g_RenderThread == std::this_thread::get_id();
}

void DestroyRealGfxDevice() {
  GfxDevice* real = g_RealDevice.exchange(nullptr, std::memory_order_acq_rel);
  delete real;
}

void SetGfxThreadingMode(int mode) {
  g_ThreadingMode.store(mode, std::memory_order_relaxed);
}

int GetGfxThreadingMode() {
  return g_ThreadingMode.load(std::memory_order_relaxed);
}

void CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesOpenGLClipSpace, bool invert) {
  if (usesOpenGLClipSpace) return;
  if (invert)
    for (int column = 0; column < 4; ++column)
      matrix.Get(1, column) = -matrix.Get(1, column);
  for (int column = 0; column < 4; ++column)
    matrix.Get(2, column) = 0.5f * matrix.Get(2, column) + 0.5f * matrix.Get(3, column);
}
