#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/OpenGLESCommon/GLIncludes.h"
#include "Runtime/GfxDevice/VBO.h"

class DataBufferGLES30;

// The OpenGL ES 3 mesh buffer: each vertex stream in its own pooled buffer (three in rotation for
// streams rewritten every frame, so the CPU never writes what the GPU may still read), indices in a pooled
// buffer, and CPU copies of both for rebuilding after a lost context and for quad conversion.
class GLES3VBO final : public BufferedVBO {
 public:
  GLES3VBO() = default;
  ~GLES3VBO() override;

  void UpdateVertexData(const VertexBufferData& data) override;
  void UpdateIndexData(const IndexBufferData& data) override;
  void DrawVBO(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount,
               PrimitiveKind topology, uint32_t firstVertex, uint32_t vertexCount) override;
  void DrawCustomIndexed(const VertexChannelBindings& channels, const void* indices, uint32_t indexCount,
                         PrimitiveKind topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                         uint32_t drawVertexCount) override;
  void Recreate() override;
  bool MapVertexStream(VertexStreamMapping& out, uint32_t stream) override;
  void UnmapVertexStream(uint32_t stream) override;
  bool IsVertexBufferLost() const override { return false; }
  bool UsesClientVertexData() const override { return false; }
  bool UsesClientIndexData() const override { return true; }
  int GetRuntimeMemorySize() const override;
  // Hands every buffer back to the pool.
  void UnloadBuffers() override;

  // Stream 0's current buffer as a transform-feedback output (converted to one when needed); its name.
  GLuint GetTransformFeedbackBuffer();
  DataBufferGLES30* GetStreamBuffer(uint32_t stream) const { return m_Buffers[stream][m_Current[stream]]; }
  int GetCurrentBufferIndex(uint32_t stream) const { return m_Current[stream]; }
  DataBufferGLES30* GetIndexBuffer() const { return m_IndexBuffer; }

 private:
  static constexpr int kRotation = 3;

  uint32_t StreamBytes(uint32_t stream) const;
  int StreamBinding(uint32_t stream) const;
  // Moves the stream to its next buffer of the rotation (acquiring one there when empty).
  void AdvanceStream(uint32_t stream, int binding);
  void Draw(const VertexChannelBindings& channels, DataBufferGLES30& indices, uintptr_t indexOffset,
            uint32_t indexCount, PrimitiveKind topology, uint32_t vertexCount);
  void MarkUsed();

  DataBufferGLES30* m_Buffers[kMaxVertexStreams][kRotation] = {};
  int m_Current[kMaxVertexStreams] = {0, 0, 0, 0};
  DataBufferGLES30* m_IndexBuffer = nullptr;
  std::vector<uint16_t> m_Indices;
};

// The device's streamed geometry: each chunk goes into pooled buffers (mapped for writing) when it is
// large enough, and stays in client memory when small.
class DynamicGLES3VBO final : public DynamicVBO {
 public:
  DynamicGLES3VBO() = default;
  ~DynamicGLES3VBO() override;

  bool GetChunk(uint32_t channels, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                void** outVertices, uint16_t** outIndices) override;
  void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
  void DrawChunk(const VertexChannelBindings& channels) override;
  void Recreate() override;

  DataBufferGLES30* GetVertexBuffer() const { return m_VertexBuffer; }
  DataBufferGLES30* GetIndexBuffer() const { return m_IndexBuffer; }

 private:
  void ReleaseChunkBuffers();
  // Fills the quad index buffer for at least `vertices` vertices.
  void EnsureQuadIndices(uint32_t vertices);

  std::vector<uint8_t> m_Vertices;
  std::vector<uint16_t> m_IndexArray;
  DataBufferGLES30* m_VertexBuffer = nullptr;
  DataBufferGLES30* m_IndexBuffer = nullptr;
  DataBufferGLES30* m_QuadIndices = nullptr;
  bool m_VerticesMapped = false;
  bool m_IndicesMapped = false;
};

// The GL primitive of a topology (quads as triangles).
GLenum GLPrimitiveOf(PrimitiveKind topology);
// Primitives a draw of `count` indices or vertices makes for the statistics.
int PrimitiveCountOf(PrimitiveKind topology, int count);
