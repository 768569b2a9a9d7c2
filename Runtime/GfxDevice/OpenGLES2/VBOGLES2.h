#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/OpenGLESCommon/GLIncludes.h"
#include "Runtime/GfxDevice/VBO.h"

// Where one mesh channel's vertex data comes from for a draw: a pointer (or an offset into the bound
// buffer), the stride, the component count, the GL type; absent channels are left out. A source with
// bindsBuffer names its own array buffer (0: client memory), bound only when it differs from the last one
// bound for the draw; without it the caller's bound buffer serves.
struct VertexAttributeSource {
  const uint8_t* pointer = nullptr;
  uint32_t stride = 0;
  int components = 0;
  GLenum type = GL_FLOAT;
  bool present = false;
  bool bindsBuffer = false;
  GLuint buffer = 0;
};

// The GL type and component count of a mesh channel; false (reported) for a format OpenGL ES cannot take.
bool GLChannelType(const ChannelInfo& channel, GLenum& type, int& components);
// Whether the bindings feed the colour input from a channel the sources supply.
bool FeedsColor(const VertexChannelBindings& bindings,
                const VertexAttributeSource channels[kMeshChannelCount]);

// Points the shader inputs the bindings name at their channels (location 0 position, 1 colour, 2 normal,
// 3-10 texture coordinates and tangent) and, when no GPU program is bound, the texture units whose
// coordinate generation needs positions or normals at those streams. Arrays are enabled and disabled
// through one process-wide mask.
void SetupVertexAttributes(const VertexChannelBindings& bindings,
                           const VertexAttributeSource channels[kMeshChannelCount]);
// Points attribute locations 0..count-1 straight at the sources (absent ones disabled), through the same
// process-wide mask: immediate mode feeds every location itself.
void SetupVertexAttributesByLocation(const VertexAttributeSource* sources, int count);
void DisableAllVertexAttribArrays();

// The OpenGL ES 2 mesh buffer: vertex data in one GL buffer (three in rotation when a stream is rewritten
// often) or, for small dynamic data on drivers that prefer it, drawn from client memory; indices likewise.
class GLES2VBO final : public BufferedVBO {
 public:
  ~GLES2VBO() override;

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
  bool IsVertexBufferLost() const override {
    return m_UseVertexBuffer && m_VertexBuffers[0] == 0 && m_VertexCount > 0;
  }
  bool IsIndexBufferLost() const override {
    return m_UseIndexBuffer && m_IndexBuffer == 0 && !m_Indices.empty();
  }
  bool UsesClientVertexData() const override { return !m_UseVertexBuffer; }
  bool UsesClientIndexData() const override { return !m_UseIndexBuffer; }
  int GetRuntimeMemorySize() const override { return 0; }
  void UnloadBuffers() override;
  // Deletes the GL buffers.
  void ReleaseGLBuffers();

  GLuint GetCurrentVertexBuffer() const { return m_VertexBuffers[m_CurrentBuffer]; }
  GLuint GetIndexBuffer() const { return m_IndexBuffer; }
  int GetVertexBufferCount() const { return m_BufferCount; }
  int GetCurrentBufferIndex() const { return m_CurrentBuffer; }

 private:
  static constexpr int kMaxBuffers = 3;

  void UploadVertexBuffers(bool full);
  void UploadIndexBuffer();
  // A buffer whose GL objects were lost re-uploads from its copies before it draws; false when it cannot.
  bool RestoreLostBuffers();
  void Draw(const VertexChannelBindings& channels, GLuint indexBuffer, const void* indices,
            uint32_t indexCount, PrimitiveKind topology, uint32_t vertexCount);

  GLuint m_VertexBuffers[kMaxBuffers] = {0, 0, 0};
  int m_BufferCount = 1;
  int m_CurrentBuffer = 0;
  size_t m_UploadedVertexBytes = 0;
  GLuint m_IndexBuffer = 0;
  int m_IndexBufferSize = 0;
  // Indices are copied: the mesh may change or free its own array after handing it over.
  std::vector<uint16_t> m_Indices;
  GLenum m_VertexUsage = GL_STATIC_DRAW;
  GLenum m_IndexUsage = GL_STATIC_DRAW;
  bool m_UseVertexBuffer = true;
  bool m_UseIndexBuffer = true;
  bool m_WholeBufferMapped = false;
};

// The device's streamed geometry. On drivers that prefer client memory the chunks live in client arrays;
// otherwise in rings of GL buffers, so a buffer the GPU may still read is not written again.
class DynamicGLES2VBO final : public DynamicVBO {
 public:
  DynamicGLES2VBO();
  ~DynamicGLES2VBO() override;

  bool GetChunk(uint32_t channels, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                void** outVertices, uint16_t** outIndices) override;
  void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
  void DrawChunk(const VertexChannelBindings& channels) override;
  void Recreate() override;

  // The shared quad index list: quad q gives 4q+1, 4q+2, 4q, 4q+2, 4q+3, 4q.
  static constexpr uint32_t kMaxQuads = 16380;

 private:
  class StreamBufferRing;
  StreamBufferRing* ChooseRing(StreamBufferRing* small, StreamBufferRing* large, size_t bytes) const;
  void* Acquire(StreamBufferRing* ring, std::vector<uint8_t>& clientArray, size_t bytes);

  std::vector<uint8_t> m_ClientVertices;
  std::vector<uint8_t> m_ClientIndices;
  StreamBufferRing* m_SmallVertexRing = nullptr;
  StreamBufferRing* m_SmallIndexRing = nullptr;
  StreamBufferRing* m_LargeVertexRing = nullptr;
  StreamBufferRing* m_LargeIndexRing = nullptr;
  StreamBufferRing* m_VertexRing = nullptr;  // the ring of the current chunk, null for client memory
  StreamBufferRing* m_IndexRing = nullptr;
  GLuint m_QuadIndexBuffer = 0;
  uint32_t m_ReservedVertices = 0;
  uint32_t m_ReservedIndices = 0;
  bool m_Locked = false;
  uint32_t m_ChannelOffsets[kMeshChannelCount] = {};
  const uint8_t* m_VertexBase = nullptr;
  const uint8_t* m_IndexBase = nullptr;
};
