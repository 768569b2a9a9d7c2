#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/Threaded/GfxCommandQueue.h"
#include "Runtime/GfxDevice/Threaded/GfxCommands.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"

class GfxDeviceClient;

// Payloads of the vertex-buffer commands, shared by the client's buffers and the worker.
struct GfxCmdDrawVBO {
  GfxPointerWord cell;
  VertexChannelBindings channels;
  uint32_t firstIndexByte, indexCount;
  int32_t topology;
  uint32_t firstVertex, vertexCount;
};
struct GfxCmdDrawCustomIndexed {
  GfxPointerWord cell;
  VertexChannelBindings channels;
  uint32_t indexCount;
  int32_t topology;
  uint32_t vertexRangeBegin, vertexRangeEnd, drawVertexCount;
};
struct GfxCmdVertexStream {
  GfxPointerWord cell;
  uint32_t stream, byteCount;
};
struct GfxCmdBufferSetting {
  GfxPointerWord cell;
  int32_t index, value;
};
struct GfxCmdDynamicChunk {
  uint32_t channels, stride, vertices, indices;
  int32_t renderMode;
};

// A mesh buffer handed out by the client. It keeps what callers ask on this thread (sizes, lost flags,
// stream modes, a CPU copy of the writable streams) and sends what touches the real buffer to the worker,
// which owns that buffer and names it by a heap cell the client made. A client that is not threaded, or
// whose thread holds the device, makes the real buffer at once and forwards to it (except while it records
// a display list).
class ThreadedVBO final : public BufferedVBO {
 public:
  explicit ThreadedVBO(GfxDeviceClient& client);
  ~ThreadedVBO() override;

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
  bool IsVertexBufferLost() const override;
  bool IsIndexBufferLost() const override;
  void SetClientFlag(bool flag) override { m_ClientFlag = flag; }
  void SetVertexStreamMode(uint32_t stream, int mode) override;
  void SetIndicesDynamic(bool dynamic) override;
  // The bytes last given, answered here: the worker's buffer is never asked across threads.
  int GetRuntimeMemorySize() const override;
  void UnloadBuffers() override;
  void SendClientCommand() override;

  // The cell that names the worker's buffer in commands.
  GfxPointerWord GetCellWord() const { return GfxStream::ToWord(m_Cell); }
  // The real buffer, for calls made on the calling thread: the client is not threaded, or it holds the
  // device (the worker filled the cell before it handed the device over).
  VBO* GetRealBuffer() const { return *m_Cell; }

 private:
  bool Serializing() const;
  bool OnCallingThread() const;

  GfxDeviceClient& m_Client;
  VBO** m_Cell;
  uint32_t m_VertexDataSize = 0;
  uint32_t m_IndexDataSize = 0;
  bool m_ClientFlag = false;
  bool m_VerticesLost = false;
  bool m_IndicesLost = false;
};

// The client's dynamic buffer: a chunk is written here and sent whole when released; the worker copies it
// into the real device's dynamic buffer and draws it from there.
class ThreadedDynamicVBO final : public DynamicVBO {
 public:
  explicit ThreadedDynamicVBO(GfxDeviceClient& client) : m_Client(client) {}

  bool GetChunk(uint32_t channels, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                void** outVertices, uint16_t** outIndices) override;
  void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
  void DrawChunk(const VertexChannelBindings& channels) override;
  void Recreate() override {}

 private:
  GfxDeviceClient& m_Client;
  std::vector<uint8_t> m_Vertices;
  std::vector<uint16_t> m_Indices;
  bool m_ChunkReady = false;
};
