#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct VertexChannelBindings;

inline constexpr int kMaxVertexStreams = 4;

// One channel of a mesh's vertex data: its stream, its byte offset inside the stream's vertex, its format
// and its component count (0 = the channel is absent).
struct ChannelInfo {
  uint8_t stream = 0;
  uint8_t offset = 0;
  uint8_t format = 0;
  uint8_t dimension = 0;

  bool IsValid() const { return dimension != 0; }
};

// One vertex stream: the channels it holds (bit n = channel n), where its data starts and its stride.
struct StreamInfo {
  uint32_t channelMask = 0;
  uint32_t offset = 0;
  uint8_t frequency = 0;
  uint8_t divider = 0;
  uint8_t stride = 0;
  uint8_t spare = 0;
};

// Vertex data as meshes hand it over.
struct VertexBufferData {
  ChannelInfo channels[kMeshChannelCount];
  StreamInfo streams[kMaxVertexStreams];
  const uint8_t* buffer = nullptr;
  size_t bufferSize = 0;
  uint32_t vertexCount = 0;
};

// 16-bit indices as meshes hand them over.
struct IndexBufferData {
  const uint16_t* indices = nullptr;
  uint32_t count = 0;
  uint32_t flags = 0;
};

// A write pointer to one mapped vertex stream.
struct VertexStreamMapping {
  uint8_t* data = nullptr;
  uint32_t channelMask = 0;
  uint32_t stride = 0;
  uint32_t vertexCount = 0;
};

// Stream modes: 0 default (no CPU access after upload), 1 written and kept, 2 rewritten often.
enum VertexStreamMode : uint8_t {
  kStreamModeNoAccess = 0,
  kStreamModeWritePersist = 1,
  kStreamModeDynamic = 2
};

// A device vertex buffer: a mesh's streams and indices, drawn with channel bindings. Every buffer is an
// element of its device's list of live buffers (for rebuilding after a lost context).
class VBO {
 public:
  VBO();
  // Unlinks the buffer from the device list.
  virtual ~VBO();
  VBO(const VBO&) = delete;
  VBO& operator=(const VBO&) = delete;

  virtual void UpdateVertexData(const VertexBufferData& data) = 0;
  virtual void UpdateIndexData(const IndexBufferData& data) = 0;
  virtual void DrawVBO(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount,
                       PrimitiveKind topology, uint32_t firstVertex, uint32_t vertexCount) = 0;
  // Draws with caller-supplied 16-bit indices (static batching).
  virtual void DrawCustomIndexed(const VertexChannelBindings& channels, const void* indices,
                                 uint32_t indexCount, PrimitiveKind topology, uint32_t vertexRangeBegin,
                                 uint32_t vertexRangeEnd, uint32_t drawVertexCount) = 0;
  virtual void Recreate() {}
  virtual bool MapVertexStream(VertexStreamMapping& out, uint32_t stream) = 0;
  virtual void UnmapVertexStream(uint32_t stream) = 0;
  virtual bool IsVertexStreamMapped(uint32_t stream) const { return m_StreamMapped[stream] != 0; }
  virtual bool IsVertexBufferLost() const = 0;
  virtual bool IsIndexBufferLost() const { return false; }
  virtual bool UsesClientVertexData() const { return false; }
  virtual bool UsesClientIndexData() const { return false; }
  virtual void UnbufferVertexData() {}
  virtual void SetClientFlag(bool) {}
  virtual void SetVertexStreamMode(uint32_t stream, int mode) {
    m_StreamModes[stream] = static_cast<uint8_t>(mode);
  }
  virtual void SetIndicesDynamic(bool dynamic) { m_IndicesDynamic = dynamic; }
  virtual int GetRuntimeMemorySize() const = 0;
  virtual void UnloadBuffers() {}
  virtual void SendClientCommand() {}

  int GetVertexStreamMode(uint32_t stream) const { return m_StreamModes[stream]; }
  bool AreIndicesDynamic() const { return m_IndicesDynamic; }
  const StreamInfo& GetStream(uint32_t stream) const { return m_Streams[stream]; }

  // The device's list of live buffers: a circular list through a head node the device owns.
  void InsertAfter(VBO& node);
  void RemoveFromList();
  VBO* GetNextInList() const { return m_Next; }
  bool IsInList() const { return m_Next != this; }

 protected:
  StreamInfo m_Streams[kMaxVertexStreams];
  uint8_t m_StreamModes[kMaxVertexStreams] = {0, 0, 0, 0};
  uint8_t m_StreamMapped[kMaxVertexStreams] = {0, 0, 0, 0};
  bool m_IndicesDynamic = false;

 private:
  VBO* m_Prev;
  VBO* m_Next;
};

// Any of the four streams has that mode and channels.
bool HasStreamWithMode(const VBO& vbo, int mode);

// A buffer that keeps a CPU copy of its vertex data, from which it can upload again at any time.
class BufferedVBO : public VBO {
 public:
  ~BufferedVBO() override;

  // Maps the CPU copy when the stream's mode is not 0 and a copy exists.
  bool MapVertexStream(VertexStreamMapping& out, uint32_t stream) override;
  void UnmapVertexStream(uint32_t stream) override;
  void UnbufferVertexData() override;
  int GetRuntimeMemorySize() const override { return static_cast<int>(m_AllocatedSize); }

  // Copies the mesh's channels and, per stream, its data when the stream's mode is selected (bit n of
  // modeMask = mode n); the other streams are left out of the copy.
  static constexpr uint32_t kCopyAllStreams = 7;
  static constexpr uint32_t kCopyWritableStreams = 6;
  void BufferVertexData(const VertexBufferData& data, uint32_t modeMask);

  uint8_t* GetCopiedStreamPointer(uint32_t stream) const;
  // Null with stride 0 for an absent channel.
  const uint8_t* GetChannelDataAndStride(int channel, uint32_t& stride) const;
  void GetChannelDataAndStrides(const uint8_t* data[kMeshChannelCount],
                                uint32_t strides[kMeshChannelCount]) const;
  // Per channel: channel offset plus its stream's offset, and the stream's stride.
  void GetChannelOffsets(uint32_t offsets[kMeshChannelCount], uint32_t strides[kMeshChannelCount]) const;

  const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
  const StreamInfo& GetCopiedStream(uint32_t stream) const { return m_CopiedStreams[stream]; }
  uint8_t* GetVertexCopy() const { return m_VertexCopy; }
  size_t GetVertexCopySize() const { return m_UsedSize; }
  uint32_t GetVertexCount() const { return m_VertexCount; }

 protected:
  ChannelInfo m_Channels[kMeshChannelCount];
  StreamInfo m_CopiedStreams[kMaxVertexStreams];
  uint8_t* m_VertexCopy = nullptr;
  size_t m_UsedSize = 0;
  uint32_t m_VertexCount = 0;
  size_t m_AllocatedSize = 0;
};

// Dynamic-buffer render modes.
enum DynamicVBORenderMode : int32_t {
  kDrawIndexedTriangles = 0,
  kDrawTriangleStrip = 1,
  kDrawQuads = 2,
  kDrawIndexedTriangleStrip = 3,
  kDrawIndexedLines = 4,
  kDrawIndexedPoints = 5,
  kDrawIndexedQuads = 6
};

// The device's one buffer for geometry generated every draw, handed out one chunk at a time:
// GetChunk, write, ReleaseChunk, DrawChunk.
class DynamicVBO {
 public:
  virtual ~DynamicVBO() = default;
  // Reserves room; index space only for modes other than strips and quads. False when none can be had.
  virtual bool GetChunk(uint32_t channels, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                        void** outVertices, uint16_t** outIndices) = 0;
  virtual void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) = 0;
  virtual void DrawChunk(const VertexChannelBindings& channels) = 0;
  virtual void Recreate() = 0;

  bool IsChunkLent() const { return m_LendedChunk; }

 protected:
  uint32_t m_LastChunkChannels = 0;
  uint32_t m_LastChunkStride = 0;
  uint32_t m_LastChunkVertices = 0;
  uint32_t m_LastChunkIndices = 0;
  int m_LastRenderMode = 0;
  bool m_LendedChunk = false;
};

// Writes (a, b, c, a, c, d) for each quad (a, b, c, d), for at most min(dstBytes / 12, quadCount) quads;
// returns the quads written.
int QuadsToTriangles(uint16_t* dst, int dstBytes, const uint16_t* quads, int quadCount);
