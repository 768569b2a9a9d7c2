#include "Runtime/Filters/Mesh/VertexData.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Graphics/HalfFloat.h"

namespace {

constexpr int kVertexDataAlignment = 32;
// Zeroed bytes after the data, so a 16-byte load of the last vertex stays inside the buffer.
constexpr size_t kVertexDataSlack = 16;
constexpr int kFormatSizes[] = {4, 2, 4, 1};

using Ch = VertexChannelsLayout::Channel;
constexpr Ch kFloat3{kChannelFormatFloat, 3};
constexpr Ch kColor1{kChannelFormatColor, 1};

// The channel table as stored: four bytes per channel.
struct StoredChannelInfo {
  static const char* GetTypeString() { return "ChannelInfo"; }
  static constexpr size_t kMinimumBinarySize = 4;
  uint8_t stream = 0;
  uint8_t offset = 0;
  uint8_t format = 0;
  uint8_t dimension = 0;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(stream, "stream", 1);
    transfer.Transfer(offset, "offset", 1);
    transfer.Transfer(format, "format", 1);
    transfer.Transfer(dimension, "dimension", 1);
  }
};

// The stream table as stored: mask, offset, stride, divider, frequency (12 bytes).
struct StoredStreamInfo {
  static const char* GetTypeString() { return "StreamInfo"; }
  static constexpr size_t kMinimumBinarySize = 12;
  uint32_t channelMask = 0;
  uint32_t offset = 0;
  uint8_t stride = 0;
  uint8_t dividerOp = 0;
  uint16_t frequency = 0;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(channelMask, "channelMask", 1);
    transfer.Transfer(offset, "offset", 1);
    transfer.Transfer(stride, "stride", 1);
    transfer.Transfer(dividerOp, "dividerOp", 1);
    transfer.Transfer(frequency, "frequency", 1);
  }
};

struct ChannelCursor {
  const uint8_t* data;
  int stride;
};

ChannelCursor LocateChannel(const ChannelInfo* channels, const StreamInfo* streams, const uint8_t* data,
                            int channel) {
  const ChannelInfo& info = channels[channel];
  const StreamInfo& stream = streams[info.stream];
  return {data + stream.offset + info.offset, stream.stride};
}

template <size_t Bytes>
void CopyFixed(ChannelCursor source, uint8_t* destination, int destinationStride, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i, source.data += source.stride, destination += destinationStride)
    std::memcpy(destination, source.data, Bytes);
}

void CopySameFormat(ChannelCursor source, uint8_t* destination, int destinationStride, uint32_t count,
                    size_t bytes) {
  switch (bytes) {
    case 4:
      return CopyFixed<4>(source, destination, destinationStride, count);
    case 8:
      return CopyFixed<8>(source, destination, destinationStride, count);
    case 12:
      return CopyFixed<12>(source, destination, destinationStride, count);
    default:
      for (uint32_t i = 0; i < count; ++i, source.data += source.stride, destination += destinationStride)
        std::memcpy(destination, source.data, bytes);
  }
}

// Widens every component with toFloat; destination components the source lacks become 0.
template <class Element, class Widen>
void WidenToFloat(ChannelCursor source, int sourceDimension, uint8_t* destination, int destinationStride,
                  int destinationDimension, uint32_t count, Widen toFloat) {
  const int shared = std::min(sourceDimension, destinationDimension);
  for (uint32_t i = 0; i < count; ++i, source.data += source.stride, destination += destinationStride) {
    for (int k = 0; k < destinationDimension; ++k) {
      float value = 0.0f;
      if (k < shared) {
        Element element;
        std::memcpy(&element, source.data + k * sizeof(Element), sizeof(Element));
        value = toFloat(element);
      }
      std::memcpy(destination + k * sizeof(float), &value, sizeof(float));
    }
  }
}

float ByteToFloat(uint8_t value) {
  return static_cast<float>(value) / 255.0f * 2.0f - 1.0f;
}

void ConvertChannels(uint32_t count, uint32_t channelMask, const ChannelInfo* sourceChannels,
                     const StreamInfo* sourceStreams, const uint8_t* sourceData,
                     const ChannelInfo* destinationChannels, const StreamInfo* destinationStreams,
                     uint8_t* destinationData) {
  for (int channel = 0; channel < kMeshChannelCount; ++channel) {
    if ((channelMask & (1u << channel)) == 0) continue;
    const ChannelInfo& from = sourceChannels[channel];
    const ChannelInfo& to = destinationChannels[channel];
    const ChannelCursor source = LocateChannel(sourceChannels, sourceStreams, sourceData, channel);
    const ChannelCursor target =
        LocateChannel(destinationChannels, destinationStreams, destinationData, channel);
    uint8_t* destination = const_cast<uint8_t*>(target.data);
    if (from.format == to.format) {
      const size_t bytes = size_t(GetVertexFormatSize(from.format)) * std::min(from.dimension, to.dimension);
      CopySameFormat(source, destination, target.stride, count, bytes);
    } else if (from.format == kChannelFormatFloat16 && to.format == kChannelFormatFloat) {
      WidenToFloat<uint16_t>(source, from.dimension, destination, target.stride, to.dimension, count,
                             HalfToFloat);
    } else if (from.format == kChannelFormatByte && to.format == kChannelFormatFloat) {
      WidenToFloat<uint8_t>(source, from.dimension, destination, target.stride, to.dimension, count,
                            ByteToFloat);
    } else {
      ErrorString("Unsupported conversion of vertex formats");
    }
  }
}

}  // namespace

const VertexStreamsLayout kStreamLayoutSingle = {{kVertexChannelsAll, 0, 0, 0}};
const VertexStreamsLayout kStreamLayoutSkinned = {{0x23, 0x1C, 0, 0}};
const VertexChannelsLayout kVertexFormatsFloat = {{kFloat3,
                                                   kFloat3,
                                                   kColor1,
                                                   {kChannelFormatFloat, 2},
                                                   {kChannelFormatFloat, 2},
                                                   {kChannelFormatFloat, 4}}};
const VertexChannelsLayout kVertexFormatsHalf = {{kFloat3,
                                                  {kChannelFormatFloat16, 4},
                                                  kColor1,
                                                  {kChannelFormatFloat16, 2},
                                                  {kChannelFormatFloat16, 2},
                                                  {kChannelFormatFloat16, 4}}};
const VertexChannelsLayout kVertexFormatsByteNormals = {{kFloat3,
                                                         {kChannelFormatByte, 4},
                                                         kColor1,
                                                         {kChannelFormatFloat16, 2},
                                                         {kChannelFormatFloat16, 2},
                                                         {kChannelFormatByte, 4}}};

int GetVertexFormatSize(int format) {
  return format >= 0 && format < int(std::size(kFormatSizes)) ? kFormatSizes[format] : 0;
}

VertexData::VertexData() {
  Reset();
}

VertexData::~VertexData() {
  FreeData();
}

void VertexData::Reset() {
  std::fill(std::begin(m_Channels), std::end(m_Channels), ChannelInfo());
  std::fill(std::begin(m_Streams), std::end(m_Streams), StreamInfo());
  m_VertexSize = 0;
  m_CurrentChannels = 0;
  m_VertexCount = 0;
  m_DataSize = 0;
}

void VertexData::FreeData() {
  if (m_Data != nullptr) ORVEX_FREE(kMemVertexData, m_Data);
  m_Data = nullptr;
}

void VertexData::AllocateData(size_t dataSize) {
  m_Data = static_cast<uint8_t*>(
      ORVEX_MALLOC_ALIGNED(kMemVertexData, dataSize + kVertexDataSlack, kVertexDataAlignment));
  std::memset(m_Data, 0, dataSize + kVertexDataSlack);
}

void VertexData::BuildLayout(uint32_t channelMask, uint32_t vertexCount, const VertexStreamsLayout& streams,
                             const VertexChannelsLayout& formats) {
  m_CurrentChannels = 0;
  m_VertexCount = vertexCount;
  m_VertexSize = 0;
  size_t dataOffset = 0;
  for (int s = 0; s < kMaxVertexStreams; ++s) {
    StreamInfo& stream = m_Streams[s];
    stream = StreamInfo();
    stream.channelMask = channelMask & streams.channelMasks[s];
    if (stream.channelMask == 0) continue;
    m_CurrentChannels |= stream.channelMask;
    for (int c = 0; c < kMeshChannelCount; ++c) {
      if ((stream.channelMask & (1u << c)) == 0) continue;
      const VertexChannelsLayout::Channel& format = formats.channels[c];
      m_Channels[c] = {uint8_t(s), stream.stride, format.format, format.dimension};
      stream.stride = uint8_t(stream.stride + GetVertexFormatSize(format.format) * format.dimension);
    }
    stream.offset = uint32_t((dataOffset + 15) & ~size_t(15));
    dataOffset = stream.offset + size_t(vertexCount) * stream.stride;
    m_VertexSize += stream.stride;
  }
  for (int c = 0; c < kMeshChannelCount; ++c)
    if ((m_CurrentChannels & (1u << c)) == 0) m_Channels[c] = ChannelInfo();
  m_DataSize = uint32_t(dataOffset);
}

void VertexData::Resize(uint32_t vertexCount, uint32_t channelMask, const VertexStreamsLayout& streams,
                        const VertexChannelsLayout& formats) {
  ChannelInfo oldChannels[kMeshChannelCount];
  StreamInfo oldStreams[kMaxVertexStreams];
  std::memcpy(oldChannels, m_Channels, sizeof(m_Channels));
  std::memcpy(oldStreams, m_Streams, sizeof(m_Streams));
  const uint32_t oldCount = m_VertexCount;
  const uint32_t oldChannelMask = m_CurrentChannels;
  const uint32_t oldDataSize = m_DataSize;
  uint8_t* oldData = m_Data;

  BuildLayout(channelMask, vertexCount, streams, formats);

  if (oldData != nullptr && std::memcmp(oldChannels, m_Channels, sizeof(m_Channels)) == 0 &&
      std::memcmp(oldStreams, m_Streams, sizeof(m_Streams)) == 0) {
    m_Data = static_cast<uint8_t*>(ReallocInternal(
        oldData, m_DataSize + kVertexDataSlack, kVertexDataAlignment, kMemVertexData, 0, __FILE__, __LINE__));
    // Zero from the smaller end so that the slack after the data is zero after a shrink too.
    const uint32_t keep = std::min(oldDataSize, m_DataSize);
    std::memset(m_Data + keep, 0, m_DataSize + kVertexDataSlack - keep);
    return;
  }

  AllocateData(m_DataSize);
  if (oldData == nullptr) return;
  ConvertChannels(std::min(oldCount, vertexCount), oldChannelMask & m_CurrentChannels, oldChannels,
                  oldStreams, oldData, m_Channels, m_Streams, m_Data);
  ORVEX_FREE(kMemVertexData, oldData);
}

bool VertexData::StreamsCompatible(const VertexStreamsLayout& streams) const {
  for (int s = 0; s < kMaxVertexStreams; ++s)
    if ((m_Streams[s].channelMask & ~streams.channelMasks[s]) != 0) return false;
  return true;
}

bool VertexData::FormatsMatch(const VertexChannelsLayout& formats) const {
  for (int c = 0; c < kMeshChannelCount; ++c) {
    const ChannelInfo& channel = m_Channels[c];
    if (channel.dimension == 0) continue;
    if (channel.format != formats.channels[c].format || channel.dimension != formats.channels[c].dimension)
      return false;
  }
  return true;
}

VertexStreamsLayout VertexData::GetStreamMasks() const {
  VertexStreamsLayout layout;
  for (int s = 0; s < kMaxVertexStreams; ++s)
    layout.channelMasks[s] = m_Streams[s].channelMask;
  return layout;
}

VertexChannelsLayout VertexData::GetChannelFormats() const {
  VertexChannelsLayout layout;
  for (int c = 0; c < kMeshChannelCount; ++c)
    layout.channels[c] = {m_Channels[c].format, m_Channels[c].dimension};
  return layout;
}

void VertexData::CopyChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& source,
                              VertexData& destination) {
  ORVEX_ASSERT(vertexCount <= source.m_VertexCount && vertexCount <= destination.m_VertexCount);
  const uint32_t mask = channelMask & source.m_CurrentChannels & destination.m_CurrentChannels;
  if (mask == 0 || source.m_Data == nullptr || destination.m_Data == nullptr) return;
  ConvertChannels(vertexCount, mask, source.m_Channels, source.m_Streams, source.m_Data,
                  destination.m_Channels, destination.m_Streams, destination.m_Data);
}

void VertexData::ReadChannelAsFloats(int channel, float* out, int components) const {
  if (m_VertexCount == 0) return;
  std::memset(out, 0, sizeof(float) * size_t(m_VertexCount) * size_t(components));
  const uint8_t* source = GetChannelPointer(channel);
  if (source == nullptr) return;
  const ChannelInfo& info = m_Channels[channel];
  const ChannelCursor cursor{source, GetChannelStride(channel)};
  const auto destination = reinterpret_cast<uint8_t*>(out);
  const int stride = components * int(sizeof(float));
  const int shared = std::min<int>(info.dimension, components);
  switch (info.format) {
    case kChannelFormatFloat:
      CopySameFormat(cursor, destination, stride, m_VertexCount, size_t(shared) * sizeof(float));
      break;
    case kChannelFormatFloat16:
      WidenToFloat<uint16_t>(cursor, shared, destination, stride, shared, m_VertexCount, HalfToFloat);
      break;
    case kChannelFormatByte:
      WidenToFloat<uint8_t>(cursor, shared, destination, stride, shared, m_VertexCount, ByteToFloat);
      break;
    default:
      break;
  }
}

uint8_t* VertexData::GetChannelPointer(int channel) const {
  const ChannelInfo& info = m_Channels[channel];
  if (info.dimension == 0 || m_Data == nullptr) return nullptr;
  return m_Data + m_Streams[info.stream].offset + info.offset;
}

void VertexData::Swap(VertexData& other) {
  std::swap(m_Channels, other.m_Channels);
  std::swap(m_Streams, other.m_Streams);
  std::swap(m_VertexSize, other.m_VertexSize);
  std::swap(m_Data, other.m_Data);
  std::swap(m_CurrentChannels, other.m_CurrentChannels);
  std::swap(m_VertexCount, other.m_VertexCount);
  std::swap(m_DataSize, other.m_DataSize);
}

// Stored tables come from files: the layout is rebuilt from them only when every channel it names has a
// known format and 1-4 components and no channel sits in two streams. Stored offsets and strides are never
// used.
bool VertexData::RebuildStoredLayout(const ChannelInfo* channels, const StreamInfo* streams,
                                     uint32_t currentChannels, uint32_t vertexCount) {
  VertexStreamsLayout layout{};
  uint32_t mask = 0;
  for (int s = 0; s < kMaxVertexStreams; ++s) {
    layout.channelMasks[s] = streams[s].channelMask;
    if ((mask & streams[s].channelMask) != 0 || (streams[s].channelMask & ~kVertexChannelsAll) != 0)
      return false;
    mask |= streams[s].channelMask;
  }
  if (mask == 0) {
    if ((currentChannels & ~kVertexChannelsAll) != 0) return false;
    BuildLayout(currentChannels, vertexCount, kStreamLayoutSingle, kVertexFormatsFloat);
    return true;
  }
  VertexChannelsLayout formats{};
  for (int c = 0; c < kMeshChannelCount; ++c) {
    formats.channels[c] = {channels[c].format, channels[c].dimension};
    const bool used = (mask & (1u << c)) != 0;
    if (used &&
        (channels[c].format > kChannelFormatByte || channels[c].dimension == 0 || channels[c].dimension > 4))
      return false;
  }
  BuildLayout(mask, vertexCount, layout, formats);
  return true;
}

template <class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer) {
  transfer.Transfer(m_CurrentChannels, "m_CurrentChannels", 1);
  transfer.Transfer(m_VertexCount, "m_VertexCount", 1);

  std::vector<StoredChannelInfo> channels(kMeshChannelCount);
  std::vector<StoredStreamInfo> streams(kMaxVertexStreams);
  if constexpr (TransferFunction::IsWriting()) {
    for (int c = 0; c < kMeshChannelCount; ++c)
      channels[c] = {m_Channels[c].stream, m_Channels[c].offset, m_Channels[c].format,
                     m_Channels[c].dimension};
    for (int s = 0; s < kMaxVertexStreams; ++s)
      streams[s] = {m_Streams[s].channelMask, m_Streams[s].offset, m_Streams[s].stride, 0, 0};
  }
  transfer.Transfer(channels, "m_Channels", 1);
  transfer.Transfer(streams, "m_Streams", 1);

  int32_t byteSize = int32_t(m_Data != nullptr ? m_DataSize : 0);
  transfer.TransferTypeless(&byteSize, "m_DataSize", 1);
  if constexpr (!TransferFunction::IsReading()) {
    transfer.TransferTypelessData(byteSize, m_Data);
  } else {
    ChannelInfo storedChannels[kMeshChannelCount] = {};
    StreamInfo storedStreams[kMaxVertexStreams] = {};
    if (channels.size() == kMeshChannelCount)
      for (int c = 0; c < kMeshChannelCount; ++c)
        storedChannels[c] = {channels[c].stream, channels[c].offset, channels[c].format,
                             channels[c].dimension};
    if (streams.size() == kMaxVertexStreams)
      for (int s = 0; s < kMaxVertexStreams; ++s)
        storedStreams[s].channelMask = streams[s].channelMask;
    FreeData();
    const bool valid = RebuildStoredLayout(storedChannels, storedStreams, m_CurrentChannels, m_VertexCount) &&
                       m_DataSize <= uint32_t(std::max(byteSize, 0)) &&
                       size_t(m_VertexCount) * m_VertexSize <= size_t(std::max(byteSize, 0));
    if (!valid) {
      ErrorString(
          "Corrupt vertex data: its channels, streams or size do not form a layout; the vertices are "
          "dropped");
      Reset();
      transfer.TransferTypelessData(byteSize, nullptr);
      return;
    }
    m_DataSize = uint32_t(byteSize);
    AllocateData(m_DataSize);
    transfer.TransferTypelessData(byteSize, m_Data);
  }
}

template void VertexData::Transfer(BinaryWriteTransfer&);
template void VertexData::Transfer(BinaryReadTransfer&);
template void VertexData::Transfer(TypeTreeTransfer&);
template void VertexData::Transfer(PPtrRemapTransfer&);
