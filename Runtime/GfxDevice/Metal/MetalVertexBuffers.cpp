#include "Runtime/GfxDevice/Metal/MetalVertexBuffers.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"

namespace {

constexpr int kIndexBytes = 2;
constexpr int kIndicesPerQuad = 6;
constexpr uint32_t kMaxCustomIndices = 64000;

// Reuses the buffer when it has the size, otherwise makes a new one from the bytes.
void UpdateMetalBuffer(const mtl::Device& device, std::shared_ptr<mtl::Buffer>& buffer, const void* bytes,
                       size_t size) {
  if (buffer != nullptr && buffer->Length() == size)
    std::memcpy(buffer->Contents(), bytes, size);
  else
    buffer = device.NewBuffer(bytes, size);
}

// The statistics count quads as the two triangles each is drawn as.
int PrimitivesOf(uint32_t indices, PrimitiveKind topology) {
  return GetPrimitiveCount(static_cast<int>(indices), topology);
}

}  // namespace

void MetalRingEntry::Select(int frameIndex, int completedFrame) {
  if (frame > completedFrame) capacity = 0;
  frame = frameIndex;
  used = 0;
}

void MetalRingEntry::EnsureCapacity(const mtl::Device& device, size_t bytes, size_t minimumBytes) {
  const size_t need = MetalRingAdvance(bytes) + used;
  if (buffer != nullptr && need <= capacity) return;
  // A larger minimum keeps small frames from making a buffer per block.
  capacity = std::max(need, minimumBytes);
  buffer = device.NewBuffer(capacity);
  used = 0;
}

void MetalBufferRing::Select(int frameIndex, int completedFrame) {
  m_Current = static_cast<size_t>(frameIndex) % m_Entries.size();
  m_Entries[m_Current].Select(frameIndex, completedFrame);
}

// --- MetalVBO ---

void MetalVBO::UpdateVertexData(const VertexBufferData& data) {
  std::copy(std::begin(data.channels), std::end(data.channels), m_Layout.begin());
  std::copy(std::begin(data.streams), std::end(data.streams), m_Streams);
  m_VertexCount = data.vertexCount;
  const int copies = HasStreamWithMode(*this, kStreamModeDynamic) ? 3 : 1;
  m_StrideWord = 0;
  for (size_t stream = 0; stream < kMaxVertexStreams; ++stream) {
    const StreamInfo& info = m_Streams[stream];
    m_StrideWord |= uint32_t{info.stride} << (8 * stream);
    const size_t size = size_t{m_VertexCount} * info.stride;
    // A stream that claims more bytes than were handed over gets no buffer rather than a read past them.
    const bool hasData = size > 0 && data.buffer != nullptr && info.offset <= data.bufferSize &&
                         size <= data.bufferSize - info.offset;
    for (size_t copy = 0; copy < m_Buffers.size(); ++copy) {
      std::shared_ptr<mtl::Buffer>& buffer = m_Buffers[copy][stream];
      if (hasData && copy < static_cast<size_t>(copies))
        UpdateMetalBuffer(m_Device.GetMetalDevice(), buffer, data.buffer + info.offset, size);
      else
        buffer.reset();
    }
  }
  m_Copy = 0;
}

void MetalVBO::UpdateIndexData(const IndexBufferData& data) {
  if (data.indices == nullptr || data.count == 0) {
    m_Indices.reset();
    m_IndexBytes = 0;
    return;
  }
  m_IndexBytes = size_t{data.count} * kIndexBytes;
  UpdateMetalBuffer(m_Device.GetMetalDevice(), m_Indices, data.indices, m_IndexBytes);
}

bool MetalVBO::MapVertexStream(VertexStreamMapping& out, uint32_t stream) {
  if (stream >= kMaxVertexStreams) return false;
  m_Copy = HasStreamWithMode(*this, kStreamModeDynamic) ? (m_Copy + 1) % 3 : 0;
  const std::shared_ptr<mtl::Buffer>& buffer = GetStreamBuffer(m_Copy, static_cast<int>(stream));
  if (buffer == nullptr) {
    PrintfConsole("metal: attempt to map null vertex buffer\n");
    return false;
  }
  out.data = buffer->Contents();
  out.channelMask = m_Streams[stream].channelMask;
  out.stride = m_Streams[stream].stride;
  out.vertexCount = m_VertexCount;
  return true;
}

int MetalVBO::GetRuntimeMemorySize() const {
  uint32_t strides = 0;
  for (const StreamInfo& stream : m_Streams)
    strides += stream.stride;
  return static_cast<int>(m_IndexBytes + size_t{m_VertexCount} * strides);
}

bool MetalVBO::BindAndPrepare(const VertexChannelBindings& channels) {
  for (int stream = 0; stream < kMaxVertexStreams; ++stream)
    if (const std::shared_ptr<mtl::Buffer>& buffer = GetStreamBuffer(m_Copy, stream); buffer != nullptr)
      m_Device.SetVertexStream(stream, buffer, 0);
  return m_Device.PrepareGeometryDraw(m_Device.GetVertexDescriptor(channels, m_Layout, m_StrideWord),
                                      channels);
}

void MetalVBO::DrawVBO(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount,
                       PrimitiveKind topology, uint32_t, uint32_t vertexCount) {
  if (m_IndexBytes == 0) return;
  if (GetStreamBuffer(m_Copy, 0) == nullptr || m_Indices == nullptr) {
    PrintfConsole("metal: VB or IB is null\n");
    return;
  }
  // Never read indices past the end of the buffer.
  if (firstIndexByte >= m_IndexBytes) return;
  indexCount =
      std::min<uint32_t>(indexCount, static_cast<uint32_t>((m_IndexBytes - firstIndexByte) / kIndexBytes));
  const int64_t start = GetAbsoluteTicks();
  if (!BindAndPrepare(channels)) return;
  if (topology != kPrimitiveQuads) {
    m_Device.DrawIndexed(topology, indexCount, m_Indices, firstIndexByte);
    m_Device.GetFrameStats().AddDrawCall(PrimitivesOf(indexCount, topology), static_cast<int>(vertexCount),
                                         start);
    return;
  }
  size_t reserved = 0;
  auto* triangles =
      reinterpret_cast<uint16_t*>(m_Device.ReserveUpload(indexCount / 4 * kIndicesPerQuad, reserved));
  const auto* quads = reinterpret_cast<const uint16_t*>(m_Indices->Contents() + firstIndexByte);
  const int written =
      QuadsToTriangles(triangles, static_cast<int>(reserved), quads, static_cast<int>(indexCount / 4));
  MetalRingEntry& upload = m_Device.GetUploadEntry();
  const size_t offset = upload.used;
  upload.used += reserved;
  // Only the triangles the conversion wrote: the rest of the reservation holds stale indices.
  m_Device.DrawIndexed(kPrimitiveTriangles, static_cast<uint32_t>(written * kIndicesPerQuad), upload.buffer,
                       offset);
  m_Device.GetFrameStats().AddDrawCall(written * 2, static_cast<int>(vertexCount), start);
}

void MetalVBO::DrawCustomIndexed(const VertexChannelBindings& channels, const void* indices,
                                 uint32_t indexCount, PrimitiveKind topology, uint32_t, uint32_t,
                                 uint32_t drawVertexCount) {
  if (GetStreamBuffer(m_Copy, 0) == nullptr) {
    PrintfConsole("metal: VB is null\n");
    return;
  }
  const int64_t start = GetAbsoluteTicks();
  size_t reserved = 0;
  void* destination = m_Device.ReserveUpload(indexCount, reserved);
  // The upload holds at most 64000 indices; drawing more would read what was never written.
  indexCount = std::min(indexCount, kMaxCustomIndices);
  const size_t bytes = size_t{indexCount} * kIndexBytes;
  std::memcpy(destination, indices, bytes);
  if (!BindAndPrepare(channels)) return;
  MetalRingEntry& upload = m_Device.GetUploadEntry();
  m_Device.DrawIndexed(topology == kPrimitiveQuads ? kPrimitiveTriangles : topology, indexCount,
                       upload.buffer, upload.used);
  upload.Advance(bytes);
  m_Device.GetFrameStats().AddDrawCall(PrimitivesOf(indexCount, topology), static_cast<int>(drawVertexCount),
                                       start);
}

// --- DynamicMetalVBO ---

void DynamicMetalVBO::Select(int frameIndex, int completedFrame) {
  m_Vertices.Select(frameIndex, completedFrame);
  m_Indices.Select(frameIndex, completedFrame);
}

bool DynamicMetalVBO::GetChunk(uint32_t channels, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                               void** outVertices, uint16_t** outIndices) {
  m_LendedChunk = true;
  m_LastChunkChannels = channels;
  m_LastChunkStride = static_cast<uint32_t>(GetDefaultVertexStride(channels));
  m_LastRenderMode = renderMode;
  m_MaxVertices = maxVertices == 0 ? 8 : maxVertices;
  MetalRingEntry& vertices = m_Vertices.Current();
  vertices.EnsureCapacity(m_Device.GetMetalDevice(), size_t{m_LastChunkStride} * m_MaxVertices,
                          kVertexRingBytes);
  m_VertexOffset = vertices.used;
  *outVertices = vertices.Cursor();
  m_MaxIndices = 0;
  if (outIndices != nullptr) *outIndices = nullptr;
  if (maxIndices > 0 && renderMode != kDrawTriangleStrip && renderMode != kDrawQuads) {
    MetalRingEntry& indices = m_Indices.Current();
    indices.EnsureCapacity(m_Device.GetMetalDevice(), size_t{maxIndices} * kIndexBytes, kIndexRingBytes);
    m_IndexOffset = indices.used;
    m_MaxIndices = maxIndices;
    if (outIndices != nullptr) *outIndices = reinterpret_cast<uint16_t*>(indices.Cursor());
  }
  return true;
}

void DynamicMetalVBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) {
  m_LendedChunk = false;
  // More than was lent cannot have been written into the chunk.
  actualVertices = std::min(actualVertices, m_MaxVertices);
  actualIndices = std::min(actualIndices, m_MaxIndices);
  const bool drawsWithoutIndices = m_LastRenderMode == kDrawTriangleStrip || m_LastRenderMode == kDrawQuads;
  if (actualVertices == 0 || (actualIndices == 0 && !drawsWithoutIndices)) {
    m_LastChunkChannels = 0;
    return;
  }
  m_LastChunkVertices = actualVertices;
  m_LastChunkIndices = actualIndices;
  m_Vertices.Current().Advance(size_t{actualVertices} * m_LastChunkStride);
  if (actualIndices > 0) m_Indices.Current().Advance(size_t{actualIndices} * kIndexBytes);
}

void DynamicMetalVBO::DrawChunk(const VertexChannelBindings& channels) {
  if (m_LastChunkChannels == 0) return;
  const int64_t start = GetAbsoluteTicks();
  m_Device.SetVertexStream(0, m_Vertices.Current().buffer, m_VertexOffset);
  if (!m_Device.PrepareGeometryDraw(m_Device.GetChannelVertexDescriptor(channels, m_LastChunkChannels),
                                    channels))
    return;
  const uint32_t vertices = m_LastChunkVertices;
  const uint32_t indices = m_LastChunkIndices;
  int primitives = 0;
  switch (m_LastRenderMode) {
    case kDrawTriangleStrip:
      m_Device.DrawVertices(kPrimitiveTriangleStrip, vertices);
      primitives = static_cast<int>(vertices) - 2;
      break;
    case kDrawQuads: {
      const uint32_t quads = std::min<uint32_t>(vertices / 4, kMaxQuads);
      m_Device.DrawIndexed(kPrimitiveTriangles, quads * kIndicesPerQuad, GetQuadIndexBuffer(), 0);
      primitives = static_cast<int>(quads * 2);
      break;
    }
    default: {
      static constexpr PrimitiveKind kIndexedKinds[] = {
          kPrimitiveTriangles, kPrimitiveTriangles, kPrimitiveTriangles, kPrimitiveTriangleStrip,
          kPrimitiveLines,     kPrimitivePoints,    kPrimitiveTriangles};
      const bool known = m_LastRenderMode >= 0 && m_LastRenderMode <= kDrawIndexedQuads;
      const PrimitiveKind kind = known ? kIndexedKinds[m_LastRenderMode] : kPrimitiveTriangles;
      m_Device.DrawIndexed(kind, indices, m_Indices.Current().buffer, m_IndexOffset);
      primitives = known ? PrimitivesOf(indices, kind) : 0;
    }
  }
  m_Device.GetFrameStats().AddDrawCall(primitives, static_cast<int>(vertices), start);
}

size_t DynamicMetalVBO::WriteVertices(const void* vertices, size_t bytes) {
  MetalRingEntry& entry = m_Vertices.Current();
  entry.EnsureCapacity(m_Device.GetMetalDevice(), bytes, kVertexRingBytes);
  const size_t offset = entry.used;
  std::memcpy(entry.Cursor(), vertices, bytes);
  entry.Advance(bytes);
  return offset;
}

const std::shared_ptr<mtl::Buffer>& DynamicMetalVBO::GetQuadIndexBuffer() {
  if (m_QuadIndices != nullptr) return m_QuadIndices;
  m_QuadIndices = m_Device.GetMetalDevice().NewBuffer(size_t{kMaxQuads} * kIndicesPerQuad * kIndexBytes);
  auto* indices = reinterpret_cast<uint16_t*>(m_QuadIndices->Contents());
  for (int quad = 0; quad < kMaxQuads; ++quad) {
    const auto base = static_cast<uint16_t>(quad * 4);
    const uint16_t six[kIndicesPerQuad] = {
        static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2), base,
        static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3), base};
    std::copy(six, six + kIndicesPerQuad, indices + static_cast<ptrdiff_t>(quad) * kIndicesPerQuad);
  }
  return m_QuadIndices;
}
