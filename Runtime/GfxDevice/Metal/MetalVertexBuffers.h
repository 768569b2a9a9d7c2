#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Platform/Metal/MetalRecording.h"
#include "Runtime/GfxDevice/Metal/MetalStateCache.h"
#include "Runtime/GfxDevice/VBO.h"

class GfxDeviceMetal;

// Where a ring entry's next block may start: every block begins at a multiple of 64 bytes.
inline size_t MetalRingAdvance(size_t bytes) {
  return (bytes + 63) & ~size_t{63};
}

// One buffer of a per-frame ring. The CPU writes blocks one after the other; an entry the GPU may still be
// reading is never written again but replaced by a fresh buffer, so the CPU never waits.
struct MetalRingEntry {
  std::shared_ptr<mtl::Buffer> buffer;
  size_t capacity = 0;
  size_t used = 0;
  int frame = -1;

  // Takes the entry for the frame; its old buffer is dropped when that buffer's frame is still on the GPU.
  void Select(int frameIndex, int completedFrame);
  // Room for a block of `bytes` after what is used, in a new buffer (at least `minimumBytes`) if needed.
  void EnsureCapacity(const mtl::Device& device, size_t bytes, size_t minimumBytes);
  uint8_t* Cursor() const { return buffer->Contents() + used; }
  void Advance(size_t bytes) { used += MetalRingAdvance(bytes); }
};

// Three entries, one per frame in flight; frame f writes entry f mod 3.
class MetalBufferRing {
 public:
  void Select(int frameIndex, int completedFrame);
  MetalRingEntry& Current() { return m_Entries[m_Current]; }

 private:
  std::array<MetalRingEntry, 3> m_Entries;
  size_t m_Current = 0;
};

// A mesh's vertex streams and 16-bit indices in Metal buffers. A stream rewritten often (mode 2) keeps
// three copies and maps the next one each time, so the CPU never writes what a frame in flight reads.
class MetalVBO final : public VBO {
 public:
  explicit MetalVBO(GfxDeviceMetal& device) : m_Device(device) {}

  void UpdateVertexData(const VertexBufferData& data) override;
  void UpdateIndexData(const IndexBufferData& data) override;
  void DrawVBO(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount,
               PrimitiveKind topology, uint32_t firstVertex, uint32_t vertexCount) override;
  void DrawCustomIndexed(const VertexChannelBindings& channels, const void* indices, uint32_t indexCount,
                         PrimitiveKind topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                         uint32_t drawVertexCount) override;
  bool MapVertexStream(VertexStreamMapping& out, uint32_t stream) override;
  void UnmapVertexStream(uint32_t) override {}  // shared memory: written in place
  bool IsVertexBufferLost() const override { return false; }
  int GetRuntimeMemorySize() const override;

  int GetCurrentCopy() const { return m_Copy; }
  const std::shared_ptr<mtl::Buffer>& GetStreamBuffer(int copy, int stream) const {
    return m_Buffers[static_cast<size_t>(copy)][static_cast<size_t>(stream)];
  }

 private:
  // Binds the current copy's streams and prepares the draw; false when it must be skipped.
  bool BindAndPrepare(const VertexChannelBindings& channels);

  GfxDeviceMetal& m_Device;
  std::array<std::array<std::shared_ptr<mtl::Buffer>, kMaxVertexStreams>, 3> m_Buffers;
  std::shared_ptr<mtl::Buffer> m_Indices;
  size_t m_IndexBytes = 0;
  MetalStreamLayout m_Layout{};
  uint32_t m_StrideWord = 0;  // stream j's stride in byte j
  uint32_t m_VertexCount = 0;
  int m_Copy = 0;
};

// The device's buffer for geometry generated every draw: chunks are written into the current frame's
// vertex and index ring entries and drawn from there.
class DynamicMetalVBO final : public DynamicVBO {
 public:
  static constexpr size_t kVertexRingBytes = 1048576;
  static constexpr size_t kIndexRingBytes = 65536;
  static constexpr int kMaxQuads = 16380;

  explicit DynamicMetalVBO(GfxDeviceMetal& device) : m_Device(device) {}

  bool GetChunk(uint32_t channels, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                void** outVertices, uint16_t** outIndices) override;
  void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
  void DrawChunk(const VertexChannelBindings& channels) override;
  void Recreate() override {}

  void Select(int frameIndex, int completedFrame);
  // Copies vertices into the vertex ring and answers the offset they start at in the current buffer.
  size_t WriteVertices(const void* vertices, size_t bytes);
  const std::shared_ptr<mtl::Buffer>& GetVertexBuffer() { return m_Vertices.Current().buffer; }
  // Six indices per quad (4q+1, 4q+2, 4q, 4q+2, 4q+3, 4q), made on first use.
  const std::shared_ptr<mtl::Buffer>& GetQuadIndexBuffer();

 private:
  GfxDeviceMetal& m_Device;
  MetalBufferRing m_Vertices;
  MetalBufferRing m_Indices;
  std::shared_ptr<mtl::Buffer> m_QuadIndices;
  size_t m_VertexOffset = 0;
  size_t m_IndexOffset = 0;
  uint32_t m_MaxVertices = 0;
  uint32_t m_MaxIndices = 0;
};
