#include "Runtime/GfxDevice/OpenGLES3/VBOGLES30.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES2/VBOGLES2.h"
#include "Runtime/GfxDevice/OpenGLES3/DataBufferGLES30.h"
#include "Runtime/GfxDevice/OpenGLES3/Internal/GLES3Helpers.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"

namespace {

constexpr GLbitfield kWriteDiscard =
    GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_WRITE_BIT;
// Streamed data below this size is drawn from client memory: a buffer object costs more than it saves.
constexpr uint32_t kBufferObjectBytes = 1024;
constexpr uint32_t kChunkAlignment = 64;

BufferManagerGLES30& Pool() {
  return GetBufferManagerGLES30();
}

uint32_t PadTo(uint32_t value, uint32_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

void Release(DataBufferGLES30*& buffer) {
  if (buffer != nullptr) buffer->Release();
  buffer = nullptr;
}

// After a lost context: the buffer's name died with the context.
void Forget(DataBufferGLES30*& buffer) {
  if (buffer == nullptr) return;
  buffer->ForgetName();
  delete buffer;
  buffer = nullptr;
}

}  // namespace

GLenum GLPrimitiveOf(PrimitiveKind topology) {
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

int PrimitiveCountOf(PrimitiveKind topology, int count) {
  switch (topology) {
    case kPrimitiveTriangles:
      return count / 3;
    case kPrimitiveTriangleStrip:
      return count - 2;
    case kPrimitiveQuads:
      return count / 4 * 2;
    case kPrimitiveLines:
      return count / 2;
    case kPrimitiveLineStrip:
      return count - 1;
    case kPrimitivePoints:
      return count;
  }
  return 0;
}

// --- GLES3VBO ---

GLES3VBO::~GLES3VBO() {
  UnloadBuffers();
}

void GLES3VBO::UnloadBuffers() {
  for (auto& rotation : m_Buffers)
    for (DataBufferGLES30*& buffer : rotation)
      Release(buffer);
  Release(m_IndexBuffer);
}

uint32_t GLES3VBO::StreamBytes(uint32_t stream) const {
  return GetVertexCount() * GetCopiedStream(stream).stride;
}

int GLES3VBO::StreamBinding(uint32_t stream) const {
  return GetVertexStreamMode(stream) == kStreamModeDynamic ? kBufferDynamicVertices : kBufferStaticVertices;
}

void GLES3VBO::UpdateVertexData(const VertexBufferData& data) {
  for (auto& rotation : m_Buffers)
    for (DataBufferGLES30*& buffer : rotation)
      Release(buffer);
  BufferVertexData(data, kCopyAllStreams);
  for (uint32_t stream = 0; stream < kMaxVertexStreams; ++stream) {
    if (GetCopiedStream(stream).channelMask == 0) continue;
    const uint32_t bytes = StreamBytes(stream);
    DataBufferGLES30*& slot = m_Buffers[stream][m_Current[stream]];
    slot = Pool().Acquire(bytes, StreamBinding(stream));
    slot->RecreateWithData(bytes, data.buffer != nullptr ? GetCopiedStreamPointer(stream) : nullptr);
  }
}

void GLES3VBO::UpdateIndexData(const IndexBufferData& data) {
  const uint32_t count = data.indices != nullptr ? data.count : 0;
  const uint32_t bytes = count * 2;
  if (m_IndexBuffer != nullptr && m_IndexBuffer->IsInUse()) Release(m_IndexBuffer);
  if (m_IndexBuffer == nullptr)
    m_IndexBuffer = Pool().Acquire(bytes, AreIndicesDynamic() ? kBufferDynamicIndices : kBufferStaticIndices);
  m_IndexBuffer->RecreateWithData(bytes, data.indices);
  m_Indices.assign(data.indices, data.indices + count);
}

void GLES3VBO::AdvanceStream(uint32_t stream, int binding) {
  m_Current[stream] = (m_Current[stream] + 1) % kRotation;
  DataBufferGLES30*& slot = m_Buffers[stream][m_Current[stream]];
  if (slot == nullptr) slot = Pool().Acquire(StreamBytes(stream), binding);
}

bool GLES3VBO::MapVertexStream(VertexStreamMapping& out, uint32_t stream) {
  if (stream >= kMaxVertexStreams || GetCopiedStream(stream).channelMask == 0) return false;
  DataBufferGLES30* current = GetStreamBuffer(stream);
  if (current == nullptr || current->IsInUse()) AdvanceStream(stream, StreamBinding(stream));
  const uint32_t bytes = StreamBytes(stream);
  out.channelMask = GetCopiedStream(stream).channelMask;
  out.stride = GetCopiedStream(stream).stride;
  out.vertexCount = GetVertexCount();
  out.data = GetDeviceCaps().mapPooledBuffers
                 ? static_cast<uint8_t*>(GetStreamBuffer(stream)->Map(0, bytes, kWriteDiscard))
                 : GetCopiedStreamPointer(stream);
  m_StreamMapped[stream] = 1;
  return out.data != nullptr;
}

void GLES3VBO::UnmapVertexStream(uint32_t stream) {
  if (stream >= kMaxVertexStreams || m_StreamMapped[stream] == 0) return;
  DataBufferGLES30* buffer = GetStreamBuffer(stream);
  if (GetDeviceCaps().mapPooledBuffers)
    buffer->Unmap();
  else
    buffer->RecreateWithData(StreamBytes(stream), GetCopiedStreamPointer(stream));
  m_StreamMapped[stream] = 0;
}

GLuint GLES3VBO::GetTransformFeedbackBuffer() {
  const uint32_t bytes = StreamBytes(0);
  DataBufferGLES30*& current = m_Buffers[0][m_Current[0]];
  const auto replace = [bytes](DataBufferGLES30*& slot) {
    Release(slot);
    slot = Pool().Acquire(bytes, kBufferTransformFeedback);
    slot->EnsureStorage(bytes);
  };
  if (current == nullptr || current->GetBinding() != kBufferTransformFeedback) replace(current);
  if (current->IsInUse()) {
    m_Current[0] = (m_Current[0] + 1) % kRotation;
    DataBufferGLES30*& next = m_Buffers[0][m_Current[0]];
    if (next == nullptr || next->GetBinding() != kBufferTransformFeedback) replace(next);
  }
  DataBufferGLES30* output = GetStreamBuffer(0);
  output->MarkUpdated();
  return output->GetName();
}

void GLES3VBO::MarkUsed() {
  for (uint32_t stream = 0; stream < kMaxVertexStreams; ++stream)
    if (DataBufferGLES30* buffer = GetStreamBuffer(stream)) buffer->MarkUsed();
  if (m_IndexBuffer != nullptr) m_IndexBuffer->MarkUsed();
}

void GLES3VBO::Draw(const VertexChannelBindings& channels, DataBufferGLES30& indices, uintptr_t indexOffset,
                    uint32_t indexCount, PrimitiveKind topology, uint32_t vertexCount) {
  VertexAttributeSource sources[kMeshChannelCount];
  for (int channel = 0; channel < kMeshChannelCount; ++channel) {
    const ChannelInfo& info = GetChannel(channel);
    VertexAttributeSource& source = sources[channel];
    if (!info.IsValid() || info.stream >= kMaxVertexStreams || GetStreamBuffer(info.stream) == nullptr ||
        !GLChannelType(info, source.type, source.components))
      continue;
    source.present = true;
    source.stride = GetCopiedStream(info.stream).stride;
    source.pointer = GLBufferOffset(info.offset);
    source.bindsBuffer = true;
    source.buffer = GetStreamBuffer(info.stream)->GetName();
  }
  GfxDeviceGLES30& device = CurrentGLES3Device();
  const int64_t start = GetAbsoluteTicks();
  device.SetVertexColorPresent(FeedsColor(channels, sources));
  device.SetPrimitiveTypeForDraw(topology);
  device.BeforeDrawCall(false);
  gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
  SetupVertexAttributes(channels, sources);
  gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.GetName());
  gGL.DrawElements(GLPrimitiveOf(topology), static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT,
                   GLBufferOffset(indexOffset));
  device.GetFrameStats().AddDrawCall(PrimitiveCountOf(topology, static_cast<int>(indexCount)),
                                     static_cast<int>(vertexCount), start);
  gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  MarkUsed();
  indices.MarkUsed();
}

void GLES3VBO::DrawVBO(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount,
                       PrimitiveKind topology, uint32_t, uint32_t vertexCount) {
  // A draw never reads past the indices the buffer holds.
  const size_t firstIndex = firstIndexByte / 2;
  if (m_IndexBuffer == nullptr || firstIndex > m_Indices.size() || indexCount > m_Indices.size() - firstIndex)
    return;
  if (topology != kPrimitiveQuads) {
    Draw(channels, *m_IndexBuffer, firstIndexByte, indexCount, topology, vertexCount);
    return;
  }
  const uint32_t quads = indexCount / 4;
  std::vector<uint16_t> triangles(size_t{quads} * 6, 0);
  QuadsToTriangles(triangles.data(), static_cast<int>(triangles.size() * 2), m_Indices.data() + firstIndex,
                   static_cast<int>(quads));
  DataBufferGLES30* temporary =
      Pool().Acquire(static_cast<uint32_t>(triangles.size() * 2), kBufferDynamicIndices);
  temporary->RecreateWithData(static_cast<uint32_t>(triangles.size() * 2), triangles.data());
  Draw(channels, *temporary, 0, static_cast<uint32_t>(triangles.size()), kPrimitiveTriangles, vertexCount);
  temporary->Release();
}

void GLES3VBO::DrawCustomIndexed(const VertexChannelBindings& channels, const void* indices,
                                 uint32_t indexCount, PrimitiveKind topology, uint32_t vertexRangeBegin,
                                 uint32_t vertexRangeEnd, uint32_t) {
  if (indices == nullptr || indexCount == 0) return;
  DataBufferGLES30* temporary = Pool().Acquire(indexCount * 2, kBufferDynamicIndices);
  temporary->RecreateWithData(indexCount * 2, indices);
  Draw(channels, *temporary, 0, indexCount, topology, vertexRangeEnd - vertexRangeBegin);
  temporary->Release();
}

void GLES3VBO::Recreate() {
  Forget(m_IndexBuffer);
  m_IndexBuffer = Pool().Acquire(static_cast<uint32_t>(m_Indices.size() * 2),
                                 AreIndicesDynamic() ? kBufferDynamicIndices : kBufferStaticIndices);
  m_IndexBuffer->RecreateWithData(static_cast<uint32_t>(m_Indices.size() * 2), m_Indices.data());
  for (uint32_t stream = 0; stream < kMaxVertexStreams; ++stream) {
    for (DataBufferGLES30*& buffer : m_Buffers[stream])
      Forget(buffer);
    m_Current[stream] = 0;
    if (GetCopiedStream(stream).channelMask == 0 || GetVertexCopy() == nullptr) continue;
    DataBufferGLES30*& slot = m_Buffers[stream][0];
    slot = Pool().Acquire(StreamBytes(stream), StreamBinding(stream));
    slot->RecreateWithData(StreamBytes(stream), GetCopiedStreamPointer(stream));
  }
}

int GLES3VBO::GetRuntimeMemorySize() const {
  uint32_t total = m_IndexBuffer != nullptr ? m_IndexBuffer->GetSize() : 0;
  for (const auto& rotation : m_Buffers)
    for (const DataBufferGLES30* buffer : rotation)
      if (buffer != nullptr) total += buffer->GetSize();
  return static_cast<int>(total);
}

// --- DynamicGLES3VBO ---

DynamicGLES3VBO::~DynamicGLES3VBO() {
  ReleaseChunkBuffers();
  Release(m_QuadIndices);
}

void DynamicGLES3VBO::ReleaseChunkBuffers() {
  Release(m_VertexBuffer);
  Release(m_IndexBuffer);
  m_VerticesMapped = m_IndicesMapped = false;
}

bool DynamicGLES3VBO::GetChunk(uint32_t channels, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                               void** outVertices, uint16_t** outIndices) {
  ReleaseChunkBuffers();
  m_LastChunkVertices = m_LastChunkIndices = 0;
  const uint32_t stride = static_cast<uint32_t>(GetDefaultVertexStride(channels));
  // Sizes a caller could never fill are refused rather than wrapped.
  if (maxVertices > (1u << 24) || maxIndices > (1u << 24)) return false;
  const uint32_t vertexBytes = PadTo(maxVertices * stride, kChunkAlignment);
  const uint32_t indexBytes = PadTo(maxIndices * 2, kChunkAlignment);
  const DeviceCaps& caps = GetDeviceCaps();
  if (caps.mapPooledBuffers && !caps.streamChunksInClientMemory) {
    if (vertexBytes >= kBufferObjectBytes || caps.alwaysRespecifyBuffers) {
      m_VertexBuffer = Pool().Acquire(vertexBytes, kBufferDynamicVertices);
      m_VerticesMapped = true;
    }
    if (indexBytes >= kBufferObjectBytes || (indexBytes != 0 && caps.alwaysRespecifyBuffers)) {
      m_IndexBuffer = Pool().Acquire(indexBytes, kBufferDynamicIndices);
      m_IndicesMapped = true;
    }
  }
  constexpr GLbitfield kStreamWrite =
      GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_WRITE_BIT;
  void* vertices = nullptr;
  if (m_VertexBuffer != nullptr) {
    m_VertexBuffer->EnsureStorage(vertexBytes);
    vertices = m_VertexBuffer->Map(0, vertexBytes, kStreamWrite);
  } else {
    if (m_Vertices.size() < vertexBytes) m_Vertices.resize(vertexBytes);
    vertices = m_Vertices.data();
  }
  void* indices = nullptr;
  if (m_IndexBuffer != nullptr) {
    m_IndexBuffer->EnsureStorage(indexBytes);
    indices = m_IndexBuffer->Map(0, indexBytes, kStreamWrite);
  } else {
    if (m_IndexArray.size() * 2 < indexBytes) m_IndexArray.resize(indexBytes / 2);
    indices = m_IndexArray.data();
  }
  if (outVertices != nullptr && (vertexBytes != 0 || m_VertexBuffer != nullptr)) *outVertices = vertices;
  if (outIndices != nullptr && (indexBytes != 0 || m_IndexBuffer != nullptr))
    *outIndices = static_cast<uint16_t*>(indices);
  m_LastRenderMode = renderMode;
  m_LastChunkChannels = channels;
  m_LastChunkStride = stride;
  m_LendedChunk = true;
  return vertices != nullptr && (indexBytes == 0 || indices != nullptr);
}

void DynamicGLES3VBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) {
  if (!m_LendedChunk) return;
  m_LendedChunk = false;
  const uint32_t vertexBytes = actualVertices * m_LastChunkStride;
  const uint32_t indexBytes = actualIndices * 2;
  const auto finish = [](DataBufferGLES30*& buffer, bool mapped, uint32_t written, int binding,
                         const void* clientData) {
    const uint32_t padded = PadTo(written, kChunkAlignment);
    if (mapped && buffer != nullptr) {
      buffer->FlushMappedRange(0, padded);
      buffer->Unmap();
    } else if (written >= kBufferObjectBytes) {
      buffer = Pool().Acquire(padded, binding);
      buffer->Upload(0, padded, clientData);
    }
  };
  finish(m_VertexBuffer, m_VerticesMapped, vertexBytes, kBufferDynamicVertices, m_Vertices.data());
  finish(m_IndexBuffer, m_IndicesMapped, indexBytes, kBufferDynamicIndices, m_IndexArray.data());
  m_LastChunkVertices = actualVertices;
  m_LastChunkIndices = actualIndices;
}

void DynamicGLES3VBO::EnsureQuadIndices(uint32_t vertices) {
  const uint32_t bytes = vertices / 4 * 12;
  if (m_QuadIndices != nullptr && m_QuadIndices->GetSize() >= bytes) return;
  std::vector<uint16_t> quads(bytes / 2);
  for (uint32_t q = 0; q < vertices / 4; ++q) {
    const auto base = static_cast<uint16_t>(q * 4);
    const uint16_t entry[6] = {static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2), base,
                               static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3), base};
    std::copy(entry, entry + 6, quads.begin() + static_cast<ptrdiff_t>(q) * 6);
  }
  if (m_QuadIndices != nullptr && m_QuadIndices->IsInUse()) Release(m_QuadIndices);
  if (m_QuadIndices == nullptr) m_QuadIndices = Pool().Acquire(bytes, kBufferStaticIndices);
  m_QuadIndices->RecreateWithData(bytes, quads.data());
}

void DynamicGLES3VBO::DrawChunk(const VertexChannelBindings& channels) {
  const uint32_t vertices = m_LastChunkVertices, indices = m_LastChunkIndices;
  if (vertices == 0) return;
  const int mode = m_LastRenderMode;
  if (mode > kDrawIndexedQuads || mode < 0) return;
  static constexpr int kComponents[kMeshChannelCount] = {3, 3, 4, 2, 2, 4};
  VertexAttributeSource sources[kMeshChannelCount];
  uint32_t offset = 0;
  for (int channel = 0; channel < kMeshChannelCount; ++channel) {
    if ((m_LastChunkChannels & (1u << channel)) == 0) continue;
    VertexAttributeSource& source = sources[channel];
    source.present = true;
    source.components = kComponents[channel];
    source.type = channel == kMeshChannelColor ? GL_UNSIGNED_BYTE : GL_FLOAT;
    source.stride = m_LastChunkStride;
    source.bindsBuffer = true;
    source.buffer = m_VertexBuffer != nullptr ? m_VertexBuffer->GetName() : 0;
    source.pointer = m_VertexBuffer != nullptr ? GLBufferOffset(offset) : m_Vertices.data() + offset;
    offset += static_cast<uint32_t>(GetDefaultChannelSize(channel));
  }
  const PrimitiveKind primitive = mode == kDrawTriangleStrip || mode == kDrawIndexedTriangleStrip
                                      ? kPrimitiveTriangleStrip
                                  : mode == kDrawIndexedLines  ? kPrimitiveLines
                                  : mode == kDrawIndexedPoints ? kPrimitivePoints
                                                               : kPrimitiveTriangles;
  GfxDeviceGLES30& device = CurrentGLES3Device();
  const int64_t start = GetAbsoluteTicks();
  device.SetPrimitiveTypeForDraw(primitive);
  device.SetVertexColorPresent(FeedsColor(channels, sources));
  device.BeforeDrawCall(false);
  gGL.BindBuffer(GL_ARRAY_BUFFER, 0);
  SetupVertexAttributes(channels, sources);
  if (mode == kDrawQuads) EnsureQuadIndices(vertices);
  const GLuint indexBuffer = mode == kDrawQuads         ? m_QuadIndices->GetName()
                             : m_IndexBuffer != nullptr ? m_IndexBuffer->GetName()
                                                        : 0;
  gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  const void* indexData = mode != kDrawQuads && m_IndexBuffer == nullptr ? m_IndexArray.data() : nullptr;
  const auto count = static_cast<GLsizei>(indices);
  int primitives = 0;
  switch (mode) {
    case kDrawTriangleStrip:
      gGL.DrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(vertices));
      primitives = static_cast<int>(vertices) - 2;
      break;
    case kDrawQuads:
      gGL.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
      primitives = static_cast<int>(vertices / 2);
      break;
    case kDrawIndexedTriangleStrip:
      gGL.DrawElements(GL_TRIANGLE_STRIP, count, GL_UNSIGNED_SHORT, indexData);
      primitives = indices < 3 ? 0 : static_cast<int>(indices) - 2;
      break;
    case kDrawIndexedLines:
      gGL.DrawElements(GL_LINES, count, GL_UNSIGNED_SHORT, indexData);
      primitives = static_cast<int>(indices / 2);
      break;
    case kDrawIndexedPoints:
      gGL.DrawElements(GL_POINTS, count, GL_UNSIGNED_SHORT, indexData);
      primitives = static_cast<int>(indices);
      break;
    default:
      gGL.DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, indexData);
      primitives = static_cast<int>(indices / 3);
      break;
  }
  device.GetFrameStats().AddDrawCall(primitives, static_cast<int>(vertices), start);
  for (DataBufferGLES30* buffer :
       {m_VertexBuffer, m_IndexBuffer, mode == kDrawQuads ? m_QuadIndices : nullptr})
    if (buffer != nullptr) buffer->MarkUsed();
  gGL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void DynamicGLES3VBO::Recreate() {
  // The names died with the context: handing them back to the pool would let them be reused.
  Forget(m_VertexBuffer);
  Forget(m_IndexBuffer);
  Forget(m_QuadIndices);
  m_VerticesMapped = m_IndicesMapped = false;
}
