#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VBO.h"

// The mesh's vertex channels (Vertex, Normal, Color, TexCoord0, TexCoord1, Tangent; mask bit = 1 << channel)
// and element formats (Float, Float16, Color, Byte) are the device's: the tables below go to the device as
// they are.
using VertexChannel = MeshChannel;
using VertexFormat = VertexChannelFormat;

inline constexpr uint32_t kVertexChannelsAll = (1u << kMeshChannelCount) - 1;

// Bytes of one element of the format (Float 4, Float16 2, Color 4, Byte 1); 0 for an unknown format.
int GetVertexFormatSize(int format);

// Which channels go to which of the four streams.
struct VertexStreamsLayout {
  uint32_t channelMasks[kMaxVertexStreams];
};

// Format and dimension of every channel.
struct VertexChannelsLayout {
  struct Channel {
    uint8_t format;
    uint8_t dimension;
  };
  Channel channels[kMeshChannelCount];
};

// Ordinary meshes keep every channel in one stream; skinned and blend-shaped meshes keep the channels that
// skinning rewrites (Vertex, Normal, Tangent) apart from the ones it only reads.
extern const VertexStreamsLayout kStreamLayoutSingle;
extern const VertexStreamsLayout kStreamLayoutSkinned;
extern const VertexChannelsLayout kVertexFormatsFloat;
extern const VertexChannelsLayout kVertexFormatsHalf;
extern const VertexChannelsLayout kVertexFormatsByteNormals;

// Walks one channel of interleaved vertex data: a pointer that advances by its stream's stride.
template <class T>
class StrideIterator {
 public:
  StrideIterator(void* data, int stride) : m_Data(static_cast<uint8_t*>(data)), m_Stride(stride) {}

  T& operator*() const { return *reinterpret_cast<T*>(m_Data); }
  T* operator->() const { return reinterpret_cast<T*>(m_Data); }
  StrideIterator& operator++() {
    m_Data += m_Stride;
    return *this;
  }
  bool operator!=(const StrideIterator& other) const { return m_Data != other.m_Data; }
  bool operator==(const StrideIterator& other) const { return m_Data == other.m_Data; }
  void* GetPointer() const { return m_Data; }
  int GetStride() const { return m_Stride; }

 private:
  uint8_t* m_Data;
  int m_Stride;
};

// The vertex attributes of one mesh: six channels in up to four interleaved streams in one buffer. The
// layout is always computed from (channel mask, stream layout, format table), never taken from outside as
// offsets. The buffer is 32-byte aligned with 16 zeroed bytes after the data, so vector loads of the last
// vertex stay inside it.
class VertexData {
 public:
  static const char* GetTypeString() { return "VertexData"; }
  static constexpr size_t kMinimumBinarySize = 24;

  VertexData();
  ~VertexData();
  VertexData(const VertexData&) = delete;
  VertexData& operator=(const VertexData&) = delete;

  // The new layout and count; channels present before and after keep their values for the vertices both
  // have (converted to the new formats where the conversion widens).
  void Resize(uint32_t vertexCount, uint32_t channelMask, const VertexStreamsLayout& streams,
              const VertexChannelsLayout& formats);
  // Every stream holds no channel outside the layout's mask for it.
  bool StreamsCompatible(const VertexStreamsLayout& streams) const;
  // Every present channel has exactly the table's format and dimension.
  bool FormatsMatch(const VertexChannelsLayout& formats) const;

  VertexStreamsLayout GetStreamMasks() const;
  VertexChannelsLayout GetChannelFormats() const;

  // Copies or converts the first vertexCount vertices of the masked channels between two layouts.
  static void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& source,
                           VertexData& destination);

  // Writes components floats per vertex for every vertex, whatever the channel's stored format: Float16 and
  // Byte components are widened as conversions widen them, components the channel lacks (or an absent or
  // Color channel) read 0.
  void ReadChannelAsFloats(int channel, float* out, int components) const;

  // Null (with stream 0's stride) when the channel is absent.
  template <class T>
  StrideIterator<T> GetChannelIterator(int channel) const {
    return StrideIterator<T>(GetChannelPointer(channel), GetChannelStride(channel));
  }
  template <class T>
  StrideIterator<T> GetChannelEnd(int channel) const {
    uint8_t* begin = GetChannelPointer(channel);
    const int stride = GetChannelStride(channel);
    return StrideIterator<T>(begin == nullptr ? nullptr : begin + size_t(m_VertexCount) * stride, stride);
  }
  uint8_t* GetChannelPointer(int channel) const;
  int GetChannelStride(int channel) const { return m_Streams[m_Channels[channel].stream].stride; }

  // Frees the bytes but keeps the layout and counts (when the device buffer keeps the only copy).
  void FreeData();
  void Swap(VertexData& other);

  bool HasChannel(int channel) const { return (m_CurrentChannels & (1u << channel)) != 0; }
  uint32_t GetChannelMask() const { return m_CurrentChannels; }
  uint32_t GetVertexCount() const { return m_VertexCount; }
  uint32_t GetVertexSize() const { return m_VertexSize; }
  uint32_t GetDataSize() const { return m_DataSize; }
  uint8_t* GetDataPointer() const { return m_Data; }
  const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
  const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
  const ChannelInfo* GetChannels() const { return m_Channels; }
  const StreamInfo* GetStreams() const { return m_Streams; }

  template <class TransferFunction>
  void Transfer(TransferFunction& transfer);

 private:
  void BuildLayout(uint32_t channelMask, uint32_t vertexCount, const VertexStreamsLayout& streams,
                   const VertexChannelsLayout& formats);
  void AllocateData(size_t dataSize);
  bool RebuildStoredLayout(const ChannelInfo* channels, const StreamInfo* streams, uint32_t currentChannels,
                           uint32_t vertexCount);
  void Reset();

  ChannelInfo m_Channels[kMeshChannelCount];
  StreamInfo m_Streams[kMaxVertexStreams];
  uint32_t m_VertexSize = 0;
  uint8_t* m_Data = nullptr;
  uint32_t m_CurrentChannels = 0;
  uint32_t m_VertexCount = 0;
  uint32_t m_DataSize = 0;
};
