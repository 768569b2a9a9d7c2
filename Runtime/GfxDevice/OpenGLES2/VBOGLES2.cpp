#include "Runtime/GfxDevice/OpenGLES2/VBOGLES2.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/AllocationRegistry.h"
#include "Runtime/GfxDevice/GfxAllocationKeys.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"

namespace {

constexpr size_t kClientVertexBytes = 1024;
constexpr uint32_t kClientIndexLimit = 512;
constexpr size_t kChunkGranularity = 1024;
constexpr int kMaxAttributes = 32;

uint32_t g_EnabledAttributes = 0;

GfxDeviceGLES20& Device() {
  return static_cast<GfxDeviceGLES20&>(GetRealGfxDevice());
}

void RegisterBuffer(GLuint buffer, size_t bytes) {
  UnregisterAllocation(VertexBufferAllocationKey(buffer));
  RegisterAllocation(VertexBufferAllocationKey(buffer), static_cast<int>(bytes), nullptr, __FILE__, __LINE__);
}

void DeleteBuffer(GLuint& buffer) {
  if (buffer == 0) return;
  UnregisterAllocation(VertexBufferAllocationKey(buffer));
  gGL.DeleteBuffers(1, &buffer);
  buffer = 0;
}

size_t RoundUp(size_t value, size_t granularity) {
  return (value + granularity - 1) / granularity * granularity;
}

GLenum DrawModeOf(PrimitiveKind topology) {
  switch (topology) {
    case kPrimitiveTriangleStrip:
      return GL_TRIANGLE_STRIP;
    case kPrimitiveLines:
      return GL_LINES;
    case kPrimitiveLineStrip:
      return GL_LINE_STRIP;
    case kPrimitivePoints:
      return GL_POINTS;
    default:
      return GL_TRIANGLES;
  }
}

bool IsByteType(GLenum type) {
  return type == GL_BYTE || type == GL_UNSIGNED_BYTE;
}

// The attribute location an input feeds: 1 position 0, 2 colour 1, 3 normal 2, 5-12 locations 3-10.
int LocationOfInput(int input) {
  if (input >= 1 && input <= 3) return input - 1;
  if (input >= 5 && input <= 12) return input - 2;
  return -1;
}

// The array buffer last bound while pointing the attributes of one draw (-1: not yet).
int64_t g_AttributeBuffer = -1;

void PointAttribute(int location, const VertexAttributeSource& source, bool normalized, uint32_t& enabled) {
  if ((g_EnabledAttributes & (1u << location)) == 0)
    gGL.EnableVertexAttribArray(static_cast<GLuint>(location));
  enabled |= 1u << location;
  if (source.bindsBuffer && g_AttributeBuffer != static_cast<int64_t>(source.buffer)) {
    gGL.BindBuffer(GL_ARRAY_BUFFER, source.buffer);
    g_AttributeBuffer = source.buffer;
  }
  gGL.VertexAttribPointer(static_cast<GLuint>(location), source.components, source.type,
                          normalized ? GL_TRUE : GL_FALSE, static_cast<GLsizei>(source.stride),
                          source.pointer);
}

}  // namespace

bool GLChannelType(const ChannelInfo& channel, GLenum& type, int& components) {
  components = channel.dimension;
  switch (channel.format) {
    case kChannelFormatFloat:
      type = GL_FLOAT;
      return true;
    case kChannelFormatFloat16:
      type = GetDeviceCaps().halfFloatVertexType;
      return true;
    case kChannelFormatColor:
      type = GL_UNSIGNED_BYTE;
      components = 4;
      return true;
    case kChannelFormatByte:
      type = GL_BYTE;
      return true;
  }
  ErrorString("Vertex channel has invalid type for GLES");
  return false;
}

bool FeedsColor(const VertexChannelBindings& bindings,
                const VertexAttributeSource channels[kMeshChannelCount]) {
  constexpr int kColorInput = 2;
  const int source = bindings.GetSourceForTarget(kColorInput);
  return bindings.IsTargetBound(kColorInput) && source < kMeshChannelCount && channels[source].present;
}

void SetupVertexAttributes(const VertexChannelBindings& bindings,
                           const VertexAttributeSource channels[kMeshChannelCount]) {
  uint32_t enabled = 0;
  g_AttributeBuffer = -1;
  for (int input = 1; input < VertexChannelBindings::kTargetCount; ++input) {
    const int location = LocationOfInput(input);
    if (location < 0 || !bindings.IsTargetBound(input)) continue;
    const int channel = bindings.GetSourceForTarget(input);
    if (channel >= kMeshChannelCount || !channels[channel].present) continue;
    const bool normalized = location == 1 || IsByteType(channels[channel].type);
    PointAttribute(location, channels[channel], normalized, enabled);
  }
  GfxDeviceGLES20& device = Device();
  if (!device.IsShaderActive(0)) {
    const int units = std::min(GetDeviceCaps().maxTexCoords, 8);
    for (int unit = 0; unit < units; ++unit) {
      const int location = 3 + unit;
      if (device.IsPositionRequiredForTexGen(unit) && channels[kMeshChannelVertex].present)
        PointAttribute(location, channels[kMeshChannelVertex], false, enabled);
      else if (device.IsNormalRequiredForTexGen(unit) && channels[kMeshChannelNormal].present)
        PointAttribute(location, channels[kMeshChannelNormal], false, enabled);
    }
  }
  for (int location = 0; location < kMaxAttributes; ++location)
    if ((g_EnabledAttributes & ~enabled & (1u << location)) != 0)
      gGL.DisableVertexAttribArray(static_cast<GLuint>(location));
  g_EnabledAttributes = enabled;
}

void SetupVertexAttributesByLocation(const VertexAttributeSource* sources, int count) {
  uint32_t enabled = 0;
  g_AttributeBuffer = -1;
  count = std::min(count, kMaxAttributes);
  for (int location = 0; location < count; ++location)
    if (sources[location].present)
      PointAttribute(location, sources[location], location == 1 || IsByteType(sources[location].type),
                     enabled);
  for (int location = 0; location < kMaxAttributes; ++location)
    if ((g_EnabledAttributes & ~enabled & (1u << location)) != 0)
      gGL.DisableVertexAttribArray(static_cast<GLuint>(location));
  g_EnabledAttributes = enabled;
}

void DisableAllVertexAttribArrays() {
  const int count = std::min(GetDeviceCaps().maxVertexAttribs, kMaxAttributes);
  for (int location = 0; location < count; ++location)
    gGL.DisableVertexAttribArray(static_cast<GLuint>(location));
  g_EnabledAttributes = 0;
}

// --- GLES2VBO ---

GLES2VBO::~GLES2VBO() {
  ReleaseGLBuffers();
}

void GLES2VBO::UpdateVertexData(const VertexBufferData& data) {
  BufferVertexData(data, kCopyAllStreams);
  const bool dynamic = HasStreamWithMode(*this, kStreamModeDynamic);
  const int bufferCount = dynamic ? kMaxBuffers : 1;
  bool full = GetVertexCopySize() > m_UploadedVertexBytes;
  if (m_VertexBuffers[0] != 0 && bufferCount != m_BufferCount) {
    if (bufferCount > m_BufferCount) {
      gGL.GenBuffers(kMaxBuffers - 1, &m_VertexBuffers[1]);
      full = true;
    } else {
      DeleteBuffer(m_VertexBuffers[1]);
      DeleteBuffer(m_VertexBuffers[2]);
    }
  }
  m_BufferCount = bufferCount;
  m_VertexUsage = dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
  const DeviceCaps& caps = GetDeviceCaps();
  const bool clientMemory = dynamic && caps.preferClientMemory && !caps.forceBufferObjects &&
                            GetVertexCopySize() <= kClientVertexBytes;
  m_UseVertexBuffer = !clientMemory;
  if (m_UseVertexBuffer) {
    if (m_VertexBuffers[0] == 0) {
      gGL.GenBuffers(m_BufferCount, m_VertexBuffers);
      full = true;
    }
    UploadVertexBuffers(full);
    if (!dynamic && !HasStreamWithMode(*this, kStreamModeWritePersist)) UnbufferVertexData();
  }
  gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
  m_CurrentBuffer = 0;
}

void GLES2VBO::UploadVertexBuffers(bool full) {
  GfxDeviceStats::Counters& stats = Device().GetFrameStats().GetCounters();
  const size_t bytes = GetVertexCopySize();
  for (int i = 0; i < m_BufferCount; ++i) {
    gGL.BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[i]);
    if (full || GetDeviceCaps().alwaysRespecifyBuffers) {
      gGL.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), GetVertexCopy(), m_VertexUsage);
      RegisterBuffer(m_VertexBuffers[i], bytes);
    } else {
      gGL.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), GetVertexCopy());
    }
    ++stats.vertexUploads;
    stats.vertexUploadBytes += static_cast<int>(bytes);
  }
  m_UploadedVertexBytes = std::max(m_UploadedVertexBytes, bytes);
}

void GLES2VBO::UpdateIndexData(const IndexBufferData& data) {
  if (data.indices != nullptr)
    m_Indices.assign(data.indices, data.indices + data.count);
  else
    m_Indices.clear();
  m_IndexUsage = AreIndicesDynamic() ? GL_STREAM_DRAW : GL_STATIC_DRAW;
  const DeviceCaps& caps = GetDeviceCaps();
  m_UseIndexBuffer =
      !(AreIndicesDynamic() && caps.preferClientMemory) || m_Indices.size() > kClientIndexLimit;
  if (!m_UseIndexBuffer) {
    DeleteBuffer(m_IndexBuffer);
    return;
  }
  UploadIndexBuffer();
}

void GLES2VBO::UploadIndexBuffer() {
  if (m_IndexBuffer == 0) gGL.GenBuffers(1, &m_IndexBuffer);
  const size_t bytes = m_Indices.size() * sizeof(uint16_t);
  gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
  gGL.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), m_Indices.data(), m_IndexUsage);
  gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  RegisterBuffer(m_IndexBuffer, bytes);
  GfxDeviceStats::Counters& stats = Device().GetFrameStats().GetCounters();
  ++stats.indexUploads;
  stats.indexUploadBytes += static_cast<int>(bytes);
  m_IndexBufferSize = static_cast<int>(bytes);
}

bool GLES2VBO::RestoreLostBuffers() {
  if (IsVertexBufferLost()) {
    if (GetVertexCopy() == nullptr) return false;
    gGL.GenBuffers(m_BufferCount, m_VertexBuffers);
    UploadVertexBuffers(true);
    gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
  }
  if (IsIndexBufferLost()) UploadIndexBuffer();
  return true;
}

void GLES2VBO::DrawVBO(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount,
                       PrimitiveKind topology, uint32_t, uint32_t vertexCount) {
  if (!RestoreLostBuffers()) return;
  const uint64_t first = firstIndexByte / sizeof(uint16_t);
  if (first + indexCount > m_Indices.size()) return;
  if (topology != kPrimitiveQuads) {
    const void* indices = m_UseIndexBuffer ? GLBufferOffset(firstIndexByte)
                                           : static_cast<const void*>(m_Indices.data() + first);
    Draw(channels, m_UseIndexBuffer ? m_IndexBuffer : 0, indices, indexCount, topology, vertexCount);
    return;
  }
  std::vector<uint16_t> triangles(size_t{indexCount / 4} * 6);
  const int quads = QuadsToTriangles(triangles.data(), static_cast<int>(triangles.size() * sizeof(uint16_t)),
                                     m_Indices.data() + first, static_cast<int>(indexCount / 4));
  Draw(channels, 0, triangles.data(), static_cast<uint32_t>(quads * 6), kPrimitiveTriangles, vertexCount);
}

void GLES2VBO::DrawCustomIndexed(const VertexChannelBindings& channels, const void* indices,
                                 uint32_t indexCount, PrimitiveKind topology, uint32_t, uint32_t,
                                 uint32_t drawVertexCount) {
  if (!RestoreLostBuffers()) return;
  // The caller's indices are drawn from its memory: this device prefers client memory for them.
  Draw(channels, 0, indices, indexCount, topology, drawVertexCount);
}

void GLES2VBO::Draw(const VertexChannelBindings& channels, GLuint indexBuffer, const void* indices,
                    uint32_t indexCount, PrimitiveKind topology, uint32_t vertexCount) {
  const int64_t start = GetAbsoluteTicks();
  const GLuint vertexBuffer = m_UseVertexBuffer ? m_VertexBuffers[m_CurrentBuffer] : 0;
  if (!m_UseVertexBuffer && GetVertexCopy() == nullptr) return;
  VertexAttributeSource sources[kMeshChannelCount];
  uint32_t offsets[kMeshChannelCount], strides[kMeshChannelCount];
  GetChannelOffsets(offsets, strides);
  for (int channel = 0; channel < kMeshChannelCount; ++channel) {
    const ChannelInfo& info = GetChannel(channel);
    VertexAttributeSource& source = sources[channel];
    if (!info.IsValid() || (GetCopiedStream(info.stream).channelMask & (1u << channel)) == 0 ||
        !GLChannelType(info, source.type, source.components))
      continue;
    source.present = true;
    source.stride = strides[channel];
    source.pointer =
        m_UseVertexBuffer ? GLBufferOffset(offsets[channel]) : GetVertexCopy() + offsets[channel];
  }
  GfxDeviceGLES20& device = Device();
  device.SetVertexColorPresent(FeedsColor(channels, sources));
  gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  gGL.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  SetupVertexAttributes(channels, sources);
  device.SetPrimitiveTypeForDraw(topology);
  device.BeforeDrawCall(false);
  gGL.DrawElements(DrawModeOf(topology), static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, indices);
  device.GetFrameStats().AddDrawCall(GetPrimitiveCount(static_cast<int>(indexCount), topology),
                                     static_cast<int>(vertexCount), start);
}

bool GLES2VBO::MapVertexStream(VertexStreamMapping& out, uint32_t stream) {
  const DeviceCaps& caps = GetDeviceCaps();
  m_CurrentBuffer = HasStreamWithMode(*this, kStreamModeDynamic) ? (m_CurrentBuffer + 1) % kMaxBuffers : 0;
  const StreamInfo& info = GetCopiedStream(stream);
  const size_t offset = info.offset;
  const size_t bytes = size_t{info.stride} * GetVertexCount();
  const bool whole = offset == 0 && bytes == GetVertexCopySize();
  if (!m_UseVertexBuffer || m_VertexBuffers[m_CurrentBuffer] == 0 ||
      !(caps.hasMapBufferRange || (whole && caps.hasMapBuffer)))
    return BufferedVBO::MapVertexStream(out, stream);
  gGL.BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[m_CurrentBuffer]);
  uint8_t* mapped = nullptr;
  if (caps.hasMapBufferRange) {
    const GLbitfield access =
        GL_MAP_WRITE_BIT_EXT | (whole ? GL_MAP_INVALIDATE_BUFFER_BIT_EXT : GL_MAP_INVALIDATE_RANGE_BIT_EXT);
    mapped = static_cast<uint8_t*>(gGL.MapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset),
                                                      static_cast<GLsizeiptr>(bytes), access));
  } else {
    uint8_t* buffer = static_cast<uint8_t*>(gGL.MapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES));
    mapped = buffer != nullptr ? buffer + offset : nullptr;
    m_WholeBufferMapped = buffer != nullptr;
  }
  if (mapped == nullptr) return false;
  out.data = mapped;
  out.channelMask = info.channelMask;
  out.stride = info.stride;
  out.vertexCount = GetVertexCount();
  UnbufferVertexData();
  m_StreamMapped[stream] = 1;
  return true;
}

void GLES2VBO::UnmapVertexStream(uint32_t stream) {
  m_StreamMapped[stream] = 0;
  if (!m_UseVertexBuffer) return;
  gGL.BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[m_CurrentBuffer]);
  if (GetDeviceCaps().hasMapBufferRange || m_WholeBufferMapped)
    gGL.UnmapBuffer(GL_ARRAY_BUFFER);
  else if (GetVertexCopy() != nullptr)
    gGL.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(GetVertexCopySize()), GetVertexCopy());
  gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
  m_WholeBufferMapped = false;
}

void GLES2VBO::UnloadBuffers() {
  for (GLuint& buffer : m_VertexBuffers)
    buffer = 0;
  m_IndexBuffer = 0;
  m_UploadedVertexBytes = 0;
  if (!m_UseVertexBuffer) {
    UnbufferVertexData();
    m_UseVertexBuffer = true;
  }
  m_UseIndexBuffer = true;
}

void GLES2VBO::Recreate() {
  UnloadBuffers();
  RestoreLostBuffers();
}

void GLES2VBO::ReleaseGLBuffers() {
  for (GLuint& buffer : m_VertexBuffers)
    DeleteBuffer(buffer);
  DeleteBuffer(m_IndexBuffer);
  gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
  gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// --- DynamicGLES2VBO ---

// A ring of GL buffers of one target. Each chunk goes to the ring's next buffer, so a buffer the GPU may
// still be reading is not written again soon. Mapped rings write through glMapBufferOES when buffer mapping
// exists; the others write into a staging block that is uploaded when the chunk is released.
class DynamicGLES2VBO::StreamBufferRing {
 public:
  StreamBufferRing(GLenum target, int count, size_t size, bool mapped)
      : m_Target(target),
        m_Names(static_cast<size_t>(count), 0),
        m_Sizes(static_cast<size_t>(count), RoundUp(size, 8)),
        m_Mapped(mapped) {
    if (!UsesMapping()) m_Staging.assign(RoundUp(size, 8), 0);
    Create();
  }
  ~StreamBufferRing() {
    for (GLuint& name : m_Names)
      DeleteBuffer(name);
  }
  StreamBufferRing(const StreamBufferRing&) = delete;
  StreamBufferRing& operator=(const StreamBufferRing&) = delete;

  size_t NextBufferSize() const { return m_Sizes[m_Next]; }
  GLuint LastFilled() const { return m_LastFilled; }

  void* Acquire(size_t bytes) {
    m_Pending = bytes;
    if (UsesMapping()) {
      gGL.BindBuffer(m_Target, m_Names[m_Next]);
      gGL.BufferData(m_Target, static_cast<GLsizeiptr>(std::max(bytes, m_Sizes[m_Next])), nullptr,
                     GL_STREAM_DRAW);
      m_Sizes[m_Next] = std::max(bytes, m_Sizes[m_Next]);
      return gGL.MapBuffer(m_Target, GL_WRITE_ONLY_OES);
    }
    if (m_Staging.size() < RoundUp(bytes, 8)) m_Staging.resize(RoundUp(bytes, 8));
    if (m_Mapped) {
      gGL.BindBuffer(m_Target, m_Names[m_Next]);
      gGL.BufferData(m_Target, static_cast<GLsizeiptr>(m_Sizes[m_Next]), nullptr, GL_STREAM_DRAW);
    }
    return m_Staging.data();
  }

  void Release() {
    GLuint& name = m_Names[m_Next];
    gGL.BindBuffer(m_Target, name);
    if (UsesMapping()) {
      gGL.UnmapBuffer(m_Target);
    } else if (m_Pending <= m_Sizes[m_Next] && !GetDeviceCaps().alwaysRespecifyBuffers) {
      gGL.BufferSubData(m_Target, 0, static_cast<GLsizeiptr>(m_Pending), m_Staging.data());
    } else {
      gGL.BufferData(m_Target, static_cast<GLsizeiptr>(m_Pending), m_Staging.data(), GL_STREAM_DRAW);
      m_Sizes[m_Next] = m_Pending;
    }
    m_LastFilled = name;
    m_Next = (m_Next + 1) % m_Names.size();
  }

  // The context was reset: the names are gone; make the buffers again.
  void Create() {
    gGL.GenBuffers(static_cast<GLsizei>(m_Names.size()), m_Names.data());
    for (size_t i = 0; i < m_Names.size(); ++i) {
      gGL.BindBuffer(m_Target, m_Names[i]);
      gGL.BufferData(m_Target, static_cast<GLsizeiptr>(m_Sizes[i]), nullptr, GL_STREAM_DRAW);
    }
    gGL.BindBuffer(m_Target, 0);
    m_Next = 0;
    m_LastFilled = 0;
  }

 private:
  bool UsesMapping() const { return m_Mapped && GetDeviceCaps().hasMapBuffer; }

  GLenum m_Target;
  std::vector<GLuint> m_Names;
  std::vector<size_t> m_Sizes;
  bool m_Mapped;
  std::vector<uint8_t> m_Staging;
  size_t m_Next = 0;
  size_t m_Pending = 0;
  GLuint m_LastFilled = 0;
};

DynamicGLES2VBO::DynamicGLES2VBO() {
  const DeviceCaps& caps = GetDeviceCaps();
  if (caps.preferClientMemory) {
    m_ClientVertices.resize(8096);
    m_ClientIndices.resize(4096);
    if (caps.clientCustomIndices) return;
  }
  if (caps.singleBufferRings) {
    m_SmallVertexRing = new StreamBufferRing(GL_ARRAY_BUFFER, 1, 32768, true);
    m_SmallIndexRing = new StreamBufferRing(GL_ELEMENT_ARRAY_BUFFER, 1, 8096, true);
    return;
  }
  m_SmallVertexRing = new StreamBufferRing(GL_ARRAY_BUFFER, 32, 8096, false);
  m_SmallIndexRing = new StreamBufferRing(GL_ELEMENT_ARRAY_BUFFER, 16, 4096, false);
  m_LargeVertexRing = new StreamBufferRing(GL_ARRAY_BUFFER, 32, 32768, false);
  m_LargeIndexRing = new StreamBufferRing(GL_ELEMENT_ARRAY_BUFFER, 32, 16384, false);
}

DynamicGLES2VBO::~DynamicGLES2VBO() {
  for (StreamBufferRing* ring : {m_SmallVertexRing, m_SmallIndexRing, m_LargeVertexRing, m_LargeIndexRing})
    delete ring;
  DeleteBuffer(m_QuadIndexBuffer);
}

DynamicGLES2VBO::StreamBufferRing* DynamicGLES2VBO::ChooseRing(StreamBufferRing* small,
                                                               StreamBufferRing* large, size_t bytes) const {
  if (large == nullptr) return small;
  const bool useLarge = small->NextBufferSize() * 2 < bytes || bytes >= large->NextBufferSize() / 2;
  return useLarge ? large : small;
}

void* DynamicGLES2VBO::Acquire(StreamBufferRing* ring, std::vector<uint8_t>& clientArray, size_t bytes) {
  if (ring != nullptr) return ring->Acquire(bytes);
  if (clientArray.size() < bytes) clientArray.assign(bytes, 0);
  return clientArray.data();
}

bool DynamicGLES2VBO::GetChunk(uint32_t channels, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                               void** outVertices, uint16_t** outIndices) {
  m_Locked = true;
  m_LastChunkChannels = channels;
  m_LastChunkStride = static_cast<uint32_t>(GetDefaultVertexStride(channels));
  m_LastRenderMode = renderMode;
  m_ReservedVertices = maxVertices != 0 ? maxVertices : 8;
  const size_t vertexBytes = RoundUp(size_t{m_LastChunkStride} * m_ReservedVertices, kChunkGranularity);
  const bool clientMemory = GetDeviceCaps().preferClientMemory && m_SmallVertexRing == nullptr;
  m_VertexRing = clientMemory ? nullptr : ChooseRing(m_SmallVertexRing, m_LargeVertexRing, vertexBytes);
  void* vertices = Acquire(m_VertexRing, m_ClientVertices, vertexBytes);
  void* indices = nullptr;
  m_ReservedIndices = 0;
  m_IndexRing = nullptr;
  if (maxIndices > 0 && renderMode != kDrawTriangleStrip && renderMode != kDrawQuads) {
    m_ReservedIndices = maxIndices;
    const size_t indexBytes = RoundUp(size_t{maxIndices} * sizeof(uint16_t), kChunkGranularity);
    m_IndexRing = clientMemory ? nullptr : ChooseRing(m_SmallIndexRing, m_LargeIndexRing, indexBytes);
    indices = Acquire(m_IndexRing, m_ClientIndices, indexBytes);
  }
  *outVertices = vertices;
  *outIndices = static_cast<uint16_t*>(indices);
  m_LendedChunk = vertices != nullptr;
  m_Locked = m_LendedChunk;
  return vertices != nullptr;
}

void DynamicGLES2VBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) {
  if (!m_Locked) return;
  m_Locked = false;
  m_LendedChunk = false;
  // Counts past what was reserved would read past the chunk.
  m_LastChunkVertices = std::min(actualVertices, m_ReservedVertices);
  m_LastChunkIndices = std::min(actualIndices, m_ReservedIndices);
  if (m_VertexRing != nullptr) m_VertexRing->Release();
  if (m_IndexRing != nullptr) m_IndexRing->Release();
  const bool unindexed = m_LastRenderMode == kDrawTriangleStrip || m_LastRenderMode == kDrawQuads;
  if (m_LastChunkVertices == 0 || (m_LastChunkIndices == 0 && !unindexed)) {
    m_LastChunkChannels = 0;
    return;
  }
  m_VertexBase = m_VertexRing != nullptr ? nullptr : m_ClientVertices.data();
  m_IndexBase = m_IndexRing != nullptr ? nullptr : reinterpret_cast<const uint8_t*>(m_ClientIndices.data());
  uint32_t offset = 0;
  for (int channel = 0; channel < kMeshChannelCount; ++channel) {
    m_ChannelOffsets[channel] = offset;
    if ((m_LastChunkChannels & (1u << channel)) != 0)
      offset += static_cast<uint32_t>(GetDefaultChannelSize(channel));
  }
}

void DynamicGLES2VBO::DrawChunk(const VertexChannelBindings& channels) {
  if (m_LastChunkChannels == 0) return;
  const int64_t start = GetAbsoluteTicks();
  static constexpr int kComponents[kMeshChannelCount] = {3, 3, 4, 2, 2, 4};
  VertexAttributeSource sources[kMeshChannelCount];
  for (int channel = 0; channel < kMeshChannelCount; ++channel) {
    if ((m_LastChunkChannels & (1u << channel)) == 0) continue;
    VertexAttributeSource& source = sources[channel];
    source.present = true;
    source.components = kComponents[channel];
    source.type = channel == kMeshChannelColor ? GL_UNSIGNED_BYTE : GL_FLOAT;
    source.stride = m_LastChunkStride;
    source.pointer = m_VertexBase + m_ChannelOffsets[channel];
  }
  GfxDeviceGLES20& device = Device();
  const int mode = m_LastRenderMode;
  const int primitive = mode == kDrawTriangleStrip || mode == kDrawIndexedTriangleStrip
                            ? kPrimitiveTriangleStrip
                        : mode == kDrawIndexedLines  ? kPrimitiveLines
                        : mode == kDrawIndexedPoints ? kPrimitivePoints
                                                     : kPrimitiveTriangles;
  device.SetPrimitiveTypeForDraw(primitive);
  device.SetVertexColorPresent(FeedsColor(channels, sources));
  gGL.BindBuffer(GL_ARRAY_BUFFER, m_VertexRing != nullptr ? m_VertexRing->LastFilled() : 0);
  GLuint indexBuffer = m_IndexRing != nullptr ? m_IndexRing->LastFilled() : 0;
  if (mode == kDrawQuads) {
    if (m_QuadIndexBuffer == 0) {
      std::vector<uint16_t> quads(size_t{kMaxQuads} * 6);
      for (uint32_t q = 0; q < kMaxQuads; ++q) {
        const uint16_t base = static_cast<uint16_t>(q * 4);
        const uint16_t indices[6] = {static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2), base,
                                     static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3), base};
        std::copy(indices, indices + 6, quads.begin() + static_cast<ptrdiff_t>(q) * 6);
      }
      gGL.GenBuffers(1, &m_QuadIndexBuffer);
      gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer);
      gGL.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(uint16_t)),
                     quads.data(), GL_STATIC_DRAW);
      RegisterBuffer(m_QuadIndexBuffer, quads.size() * sizeof(uint16_t));
    }
    indexBuffer = m_QuadIndexBuffer;
  }
  gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  device.BeforeDrawCall(false);
  SetupVertexAttributes(channels, sources);
  const uint32_t vertices = m_LastChunkVertices, indices = m_LastChunkIndices;
  const void* indexData = m_IndexBase;
  int primitives = 0;
  switch (mode) {
    case kDrawTriangleStrip:
      gGL.DrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(vertices));
      primitives = static_cast<int>(vertices) - 2;
      break;
    case kDrawQuads: {
      // The shared quad list holds kMaxQuads quads: a longer chunk draws only those.
      const uint32_t quads = std::min(vertices / 4, kMaxQuads);
      gGL.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_SHORT, nullptr);
      primitives = static_cast<int>(quads * 2);
      break;
    }
    case kDrawIndexedTriangleStrip:
      gGL.DrawElements(GL_TRIANGLE_STRIP, static_cast<GLsizei>(indices), GL_UNSIGNED_SHORT, indexData);
      primitives = static_cast<int>(indices) - 2;
      break;
    case kDrawIndexedLines:
      gGL.DrawElements(GL_LINES, static_cast<GLsizei>(indices), GL_UNSIGNED_SHORT, indexData);
      primitives = static_cast<int>(indices / 2);
      break;
    case kDrawIndexedPoints:
      gGL.DrawElements(GL_POINTS, static_cast<GLsizei>(indices), GL_UNSIGNED_SHORT, indexData);
      primitives = static_cast<int>(indices);
      break;
    case kDrawIndexedTriangles:
    case kDrawIndexedQuads:
      gGL.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices), GL_UNSIGNED_SHORT, indexData);
      primitives = static_cast<int>(indices / 3);
      break;
    default:
      return;
  }
  device.GetFrameStats().AddDrawCall(primitives, static_cast<int>(vertices), start);
}

void DynamicGLES2VBO::Recreate() {
  m_QuadIndexBuffer = 0;
  for (StreamBufferRing* ring : {m_SmallVertexRing, m_SmallIndexRing, m_LargeVertexRing, m_LargeIndexRing})
    if (ring != nullptr) ring->Create();
}
