#include "Runtime/GfxDevice/Threaded/ThreadedVBO.h"

#include <algorithm>

#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"

namespace {

using GfxStream::ToWord;

constexpr uint32_t kIndexBytes = sizeof(uint16_t);

}  // namespace

// Not threaded, or while this thread holds the device (the worker has read every earlier command and waits
// for the device back), the real buffer is made and destroyed here.
bool ThreadedVBO::OnCallingThread() const {
  return !m_Client.IsThreaded() || !m_Client.IsSerializing();
}

ThreadedVBO::ThreadedVBO(GfxDeviceClient& client) : m_Client(client), m_Cell(new VBO*(nullptr)) {
  if (OnCallingThread()) {
    *m_Cell = client.GetRealDevice().CreateVBO();
    return;
  }
  // The buffer must exist before anything names it, recordings included: creation goes out at once.
  GfxCommandWriter& writer = client.GetMainWriter();
  writer.WriteCommand(kGfxCmd_VBO_Create);
  writer.WriteValue(ToWord(m_Cell));
  writer.Submit();
}

ThreadedVBO::~ThreadedVBO() {
  if (OnCallingThread()) {
    m_Client.GetRealDevice().DeleteVBO(*m_Cell);
    delete m_Cell;
    return;
  }
  // The worker deletes its buffer and the cell once it has read every earlier command naming them.
  GfxCommandWriter& writer = m_Client.GetMainWriter();
  writer.WriteCommand(kGfxCmd_VBO_Delete);
  writer.WriteValue(ToWord(m_Cell));
}

bool ThreadedVBO::Serializing() const {
  return m_Client.IsSerializing();
}

void ThreadedVBO::UpdateVertexData(const VertexBufferData& data) {
  m_VertexDataSize = static_cast<uint32_t>(data.bufferSize);
  m_VerticesLost = false;
  if (!Serializing()) {
    GetRealBuffer()->UpdateVertexData(data);
    return;
  }
  GfxCommandWriter& writer = m_Client.GetWriter();
  writer.WriteCommand(kGfxCmd_VBO_UpdateVertexData);
  writer.WriteValue(ToWord(m_Cell));
  writer.WriteValue(data);
  if (data.buffer != nullptr) writer.WriteDataPayload(data.buffer, m_VertexDataSize);
  if (m_ClientFlag)
    UnbufferVertexData();
  else
    BufferVertexData(data, kCopyWritableStreams);
}

void ThreadedVBO::UpdateIndexData(const IndexBufferData& data) {
  // Without indices nothing travels, whatever count came with them.
  const uint32_t count = data.indices != nullptr ? data.count : 0;
  m_IndexDataSize = count * kIndexBytes;
  m_IndicesLost = false;
  if (!Serializing()) {
    GetRealBuffer()->UpdateIndexData(data);
    return;
  }
  GfxCommandWriter& writer = m_Client.GetWriter();
  writer.WriteCommand(kGfxCmd_VBO_UpdateIndexData);
  writer.WriteValue(ToWord(m_Cell));
  writer.WriteValue(count);
  writer.WriteValue(data.flags);
  writer.WriteDataPayload(data.indices, m_IndexDataSize);
}

void ThreadedVBO::DrawVBO(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount,
                          PrimitiveKind topology, uint32_t firstVertex, uint32_t vertexCount) {
  m_Client.BeforeDrawCall(false);
  if (!Serializing()) {
    GetRealBuffer()->DrawVBO(channels, firstIndexByte, indexCount, topology, firstVertex, vertexCount);
    return;
  }
  GfxCommandWriter& writer = m_Client.GetWriter();
  writer.WriteCommand(kGfxCmd_VBO_Draw);
  writer.WriteValue(GfxCmdDrawVBO{ToWord(m_Cell), channels, firstIndexByte, indexCount,
                                  static_cast<int32_t>(topology), firstVertex, vertexCount});
  writer.Submit();
}

void ThreadedVBO::DrawCustomIndexed(const VertexChannelBindings& channels, const void* indices,
                                    uint32_t indexCount, PrimitiveKind topology, uint32_t vertexRangeBegin,
                                    uint32_t vertexRangeEnd, uint32_t drawVertexCount) {
  m_Client.BeforeDrawCall(false);
  if (!Serializing()) {
    GetRealBuffer()->DrawCustomIndexed(channels, indices, indexCount, topology, vertexRangeBegin,
                                       vertexRangeEnd, drawVertexCount);
    return;
  }
  const uint32_t count = indices != nullptr ? indexCount : 0;
  GfxCommandWriter& writer = m_Client.GetWriter();
  writer.WriteCommand(kGfxCmd_VBO_DrawCustomIndexed);
  writer.WriteValue(GfxCmdDrawCustomIndexed{ToWord(m_Cell), channels, count, static_cast<int32_t>(topology),
                                            vertexRangeBegin, vertexRangeEnd, drawVertexCount});
  writer.WriteStreamed(indices, count * kIndexBytes);
}

void ThreadedVBO::Recreate() {
  if (!Serializing()) {
    GetRealBuffer()->Recreate();
    return;
  }
  m_Client.GetWriter().WriteCommand(kGfxCmd_VBO_Recreate);
  m_Client.GetWriter().WriteValue(ToWord(m_Cell));
}

bool ThreadedVBO::MapVertexStream(VertexStreamMapping& out, uint32_t stream) {
  if (Serializing()) return BufferedVBO::MapVertexStream(out, stream);
  m_StreamMapped[stream] = GetRealBuffer()->MapVertexStream(out, stream) ? 1 : 0;
  return m_StreamMapped[stream] != 0;
}

void ThreadedVBO::UnmapVertexStream(uint32_t stream) {
  if (!Serializing()) {
    GetRealBuffer()->UnmapVertexStream(stream);
    m_StreamMapped[stream] = 0;
    return;
  }
  BufferedVBO::UnmapVertexStream(stream);
  // The whole stream goes over: the worker writes it into its buffer's own mapping.
  const uint32_t bytes = GetVertexCount() * GetCopiedStream(stream).stride;
  const uint8_t* data = GetCopiedStreamPointer(stream);
  GfxCommandWriter& writer = m_Client.GetWriter();
  writer.WriteCommand(kGfxCmd_VBO_MapVertexStream);
  writer.WriteValue(GfxCmdVertexStream{ToWord(m_Cell), stream, data != nullptr ? bytes : 0});
  writer.WriteStreamed(data, data != nullptr ? bytes : 0);
}

bool ThreadedVBO::IsVertexBufferLost() const {
  return m_Client.IsThreaded() ? m_VerticesLost : GetRealBuffer()->IsVertexBufferLost();
}

bool ThreadedVBO::IsIndexBufferLost() const {
  return m_Client.IsThreaded() ? m_IndicesLost : GetRealBuffer()->IsIndexBufferLost();
}

void ThreadedVBO::SetVertexStreamMode(uint32_t stream, int mode) {
  if (GetVertexStreamMode(stream) == mode) return;
  VBO::SetVertexStreamMode(stream, mode);
  if (!Serializing()) {
    GetRealBuffer()->SetVertexStreamMode(stream, mode);
    return;
  }
  m_Client.GetWriter().WriteCommand(kGfxCmd_VBO_SetMappedChannel);
  m_Client.GetWriter().WriteValue(GfxCmdBufferSetting{ToWord(m_Cell), static_cast<int32_t>(stream), mode});
}

void ThreadedVBO::SetIndicesDynamic(bool dynamic) {
  if (AreIndicesDynamic() == dynamic) return;
  VBO::SetIndicesDynamic(dynamic);
  if (!Serializing()) {
    GetRealBuffer()->SetIndicesDynamic(dynamic);
    return;
  }
  m_Client.GetWriter().WriteCommand(kGfxCmd_VBO_SetHideFlag);
  m_Client.GetWriter().WriteValue(GfxCmdBufferSetting{ToWord(m_Cell), int32_t{dynamic}, 0});
}

int ThreadedVBO::GetRuntimeMemorySize() const {
  if (!m_Client.IsThreaded()) return GetRealBuffer()->GetRuntimeMemorySize();
  return static_cast<int>(m_VertexDataSize + m_IndexDataSize);
}

void ThreadedVBO::UnloadBuffers() {
  m_VerticesLost = true;
  m_IndicesLost = true;
}

void ThreadedVBO::SendClientCommand() {
  if (!Serializing()) {
    GetRealBuffer()->SendClientCommand();
    return;
  }
  m_Client.GetWriter().WriteCommand(kGfxCmd_VBO_UseColorData);
  m_Client.GetWriter().WriteValue(ToWord(m_Cell));
}

bool ThreadedDynamicVBO::GetChunk(uint32_t channels, uint32_t maxVertices, uint32_t maxIndices,
                                  int renderMode, void** outVertices, uint16_t** outIndices) {
  m_LendedChunk = true;
  m_LastRenderMode = renderMode;
  m_LastChunkChannels = channels;
  m_LastChunkStride = static_cast<uint32_t>(GetDefaultVertexStride(channels));
  m_LastChunkVertices = maxVertices;
  m_LastChunkIndices = maxIndices;
  m_Vertices.resize(std::max<size_t>(m_Vertices.size(), size_t{maxVertices} * m_LastChunkStride));
  m_Indices.resize(std::max<size_t>(m_Indices.size(), maxIndices));
  *outVertices = m_Vertices.data();
  if (outIndices != nullptr) *outIndices = m_Indices.data();
  return true;
}

void ThreadedDynamicVBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) {
  m_LendedChunk = false;
  // Nothing to draw: an empty chunk, or an indexed one without indices, is neither sent nor drawn.
  m_ChunkReady = actualVertices != 0 && (m_LastChunkIndices == 0 || actualIndices != 0);
  if (!m_ChunkReady) return;
  const uint32_t vertices = std::min(actualVertices, m_LastChunkVertices);
  const uint32_t indices = std::min(actualIndices, m_LastChunkIndices);
  GfxCommandWriter& writer = m_Client.GetWriter();
  writer.WriteCommand(kGfxCmd_DynVBO_Chunk);
  writer.WriteValue(
      GfxCmdDynamicChunk{m_LastChunkChannels, m_LastChunkStride, vertices, indices, m_LastRenderMode});
  writer.WriteStreamed(m_Vertices.data(), vertices * m_LastChunkStride);
  if (indices != 0) writer.WriteStreamed(m_Indices.data(), indices * kIndexBytes);
  writer.Submit();
}

void ThreadedDynamicVBO::DrawChunk(const VertexChannelBindings& channels) {
  if (!m_ChunkReady) return;
  m_Client.BeforeDrawCall(false);
  GfxCommandWriter& writer = m_Client.GetWriter();
  writer.WriteCommand(kGfxCmd_DynVBO_DrawChunk);
  writer.WriteValue(channels);
  writer.Submit();
}
