#include "Runtime/GfxDevice/VBO.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "Runtime/Core/Memory/MemoryMacros.h"

namespace {

constexpr size_t kCopyPadding = 16;
constexpr int kCopyAlignment = 32;

size_t RoundUpTo16(size_t size) {
  return (size + 15) & ~size_t{15};
}

}  // namespace

VBO::VBO() : m_Prev(this), m_Next(this) {}

VBO::~VBO() {
  RemoveFromList();
}

void VBO::InsertAfter(VBO& node) {
  RemoveFromList();
  m_Prev = &node;
  m_Next = node.m_Next;
  node.m_Next->m_Prev = this;
  node.m_Next = this;
}

void VBO::RemoveFromList() {
  m_Prev->m_Next = m_Next;
  m_Next->m_Prev = m_Prev;
  m_Prev = this;
  m_Next = this;
}

bool HasStreamWithMode(const VBO& vbo, int mode) {
  for (uint32_t stream = 0; stream < kMaxVertexStreams; ++stream)
    if (vbo.GetVertexStreamMode(stream) == mode && vbo.GetStream(stream).channelMask != 0) return true;
  return false;
}

BufferedVBO::~BufferedVBO() {
  ORVEX_FREE(kMemVertexData, m_VertexCopy);
}

void BufferedVBO::BufferVertexData(const VertexBufferData& data, uint32_t modeMask) {
  std::copy(std::begin(data.channels), std::end(data.channels), m_Channels);
  size_t runningSize = 0;
  for (uint32_t stream = 0; stream < kMaxVertexStreams; ++stream) {
    const StreamInfo& source = data.streams[stream];
    m_Streams[stream] = source;
    StreamInfo& copy = m_CopiedStreams[stream];
    copy = StreamInfo();
    if ((modeMask & (1u << m_StreamModes[stream])) == 0 || source.channelMask == 0) continue;
    copy.channelMask = source.channelMask;
    copy.stride = source.stride;
    copy.offset = static_cast<uint32_t>(runningSize);
    runningSize = RoundUpTo16(runningSize + size_t{source.stride} * data.vertexCount);
  }
  if (runningSize + kCopyPadding != m_AllocatedSize) {
    ORVEX_FREE(kMemVertexData, m_VertexCopy);
    m_VertexCopy = static_cast<uint8_t*>(
        ORVEX_MALLOC_ALIGNED(kMemVertexData, runningSize + kCopyPadding, kCopyAlignment));
    m_AllocatedSize = m_VertexCopy != nullptr ? runningSize + kCopyPadding : 0;
  }
  m_UsedSize = runningSize;
  m_VertexCount = data.vertexCount;
  if (data.buffer == nullptr || m_VertexCopy == nullptr) return;
  for (uint32_t stream = 0; stream < kMaxVertexStreams; ++stream) {
    const StreamInfo& copy = m_CopiedStreams[stream];
    if (copy.channelMask == 0) continue;
    const size_t bytes = size_t{copy.stride} * data.vertexCount;
    const size_t sourceOffset = data.streams[stream].offset;
    // The mesh's description comes with its data; never read past what it handed over.
    if (sourceOffset > data.bufferSize || bytes > data.bufferSize - sourceOffset) continue;
    std::memcpy(m_VertexCopy + copy.offset, data.buffer + sourceOffset, bytes);
  }
}

bool BufferedVBO::MapVertexStream(VertexStreamMapping& out, uint32_t stream) {
  if (m_StreamModes[stream] == kStreamModeNoAccess || m_VertexCopy == nullptr) return false;
  const StreamInfo& copy = m_CopiedStreams[stream];
  out.data = m_VertexCopy + copy.offset;
  out.channelMask = copy.channelMask;
  out.stride = copy.stride;
  out.vertexCount = m_VertexCount;
  m_StreamMapped[stream] = 1;
  return true;
}

void BufferedVBO::UnmapVertexStream(uint32_t stream) {
  m_StreamMapped[stream] = 0;
}

void BufferedVBO::UnbufferVertexData() {
  ORVEX_FREE(kMemVertexData, m_VertexCopy);
  m_VertexCopy = nullptr;
  m_AllocatedSize = 0;
  m_UsedSize = 0;
}

uint8_t* BufferedVBO::GetCopiedStreamPointer(uint32_t stream) const {
  return m_VertexCopy != nullptr ? m_VertexCopy + m_CopiedStreams[stream].offset : nullptr;
}

const uint8_t* BufferedVBO::GetChannelDataAndStride(int channel, uint32_t& stride) const {
  const ChannelInfo& info = m_Channels[channel];
  const StreamInfo& stream = m_CopiedStreams[info.stream];
  if (!info.IsValid() || m_VertexCopy == nullptr || (stream.channelMask & (1u << channel)) == 0) {
    stride = 0;
    return nullptr;
  }
  stride = stream.stride;
  return m_VertexCopy + stream.offset + info.offset;
}

void BufferedVBO::GetChannelDataAndStrides(const uint8_t* data[kMeshChannelCount],
                                           uint32_t strides[kMeshChannelCount]) const {
  for (int channel = 0; channel < kMeshChannelCount; ++channel)
    data[channel] = GetChannelDataAndStride(channel, strides[channel]);
}

void BufferedVBO::GetChannelOffsets(uint32_t offsets[kMeshChannelCount],
                                    uint32_t strides[kMeshChannelCount]) const {
  for (int channel = 0; channel < kMeshChannelCount; ++channel) {
    const ChannelInfo& info = m_Channels[channel];
    const StreamInfo& stream = m_CopiedStreams[info.stream];
    offsets[channel] = info.offset + stream.offset;
    strides[channel] = stream.stride;
  }
}

int QuadsToTriangles(uint16_t* dst, int dstBytes, const uint16_t* quads, int quadCount) {
  constexpr int kBytesPerQuad = 6 * sizeof(uint16_t);
  const int count = std::max(0, std::min(dstBytes / kBytesPerQuad, quadCount));
  for (ptrdiff_t quad = 0; quad < count; ++quad) {
    const uint16_t* in = quads + quad * 4;
    uint16_t* out = dst + quad * 6;
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
    out[3] = in[0];
    out[4] = in[2];
    out[5] = in[3];
  }
  return count;
}
