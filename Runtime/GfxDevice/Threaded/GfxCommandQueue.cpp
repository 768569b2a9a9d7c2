#include "Runtime/GfxDevice/Threaded/GfxCommandQueue.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Threads/Thread.h"

namespace {

constexpr int32_t kReplyPending = -1;
constexpr double kFencePollInterval = 0.001;

uint32_t RoundedPieceSize(uint32_t length) {
  return (length + GfxStream::kPieceAlignment - 1) & ~(GfxStream::kPieceAlignment - 1);
}

// The first word of a reply slot: the worker stores the byte count there once the bytes are in place.
std::atomic_ref<int32_t> SlotCount(void* slot) {
  return std::atomic_ref<int32_t>(*static_cast<int32_t*>(slot));
}

}  // namespace

bool GfxStream::StreamsBlock(const ThreadedStreamBuffer& queue, uint32_t length) {
  const bool ring = queue.GetMode() == ThreadedStreamBuffer::kModeThreaded ||
                    queue.GetMode() == ThreadedStreamBuffer::kModeCallerMemory;
  return ring && queue.GetBufferSize() / 2 < length;
}

void* GfxCommandWriter::GetWritePiece(uint32_t size) {
  void* piece = m_Queue->GetWriteDataPointer(size, GfxStream::kPieceAlignment);
  ORVEX_ASSERT(piece != nullptr);
  return piece;
}

void GfxCommandWriter::WriteByte(uint8_t value) {
  void* piece = m_Queue->GetWriteDataPointer(1, 1);
  ORVEX_ASSERT(piece != nullptr);
  *static_cast<uint8_t*>(piece) = value;
}

void* GfxCommandWriter::WriteBytes(const void* data, uint32_t length) {
  void* piece = m_Queue->GetWriteDataPointer(length, 1);
  ORVEX_ASSERT(piece != nullptr);
  std::memcpy(piece, data, length);
  return piece;
}

void GfxCommandWriter::WriteString(int32_t value, const char* text) {
  const uint32_t length = static_cast<uint32_t>(std::strlen(text)) + 1;
  WriteValue(value);
  WriteValue(length);
  WriteBytes(text, length);
}

void GfxCommandWriter::WriteDataPayload(const void* data, uint32_t length) {
  if (GfxStream::StreamsBlock(*m_Queue, length)) {
    WriteStreamed(data, length);
    return;
  }
  // Submitting first lets the reader free what precedes the block when the ring is nearly full.
  Submit();
  const uint32_t rounded = RoundedPieceSize(length);
  auto* piece = static_cast<uint8_t*>(GetWritePiece(rounded));
  if (length != 0) std::memcpy(piece, data, length);
  std::memset(piece + length, 0, rounded - length);
  Submit();
}

void GfxCommandWriter::WriteStreamed(const void* data, uint32_t length) {
  m_Queue->WriteStreamingData(data, length, GfxStream::kPieceAlignment, GfxStream::kStreamChunkSize);
}

void GfxCommandWriter::Submit() {
  m_Queue->WriteSubmitData();
}

void GfxCommandWriter::ReadReply(std::vector<uint8_t>& output, const std::function<void()>& waitStep) {
  constexpr uint32_t chunk = GfxStream::kReplyChunkSize;
  WriteValue(chunk);
  for (;;) {
    void* slot = GetWritePiece(sizeof(int32_t) + chunk);
    SlotCount(slot).store(kReplyPending, std::memory_order_relaxed);
    Submit();
    int32_t count = kReplyPending;
    while ((count = SlotCount(slot).load(std::memory_order_acquire)) == kReplyPending) {
      if (waitStep) waitStep();
    }
    if (count > 0) {
      const auto* bytes = static_cast<const uint8_t*>(slot) + sizeof(int32_t);
      output.insert(output.end(), bytes, bytes + std::min<uint32_t>(static_cast<uint32_t>(count), chunk));
    }
    if (count < static_cast<int32_t>(chunk)) return;
  }
}

const void* GfxCommandReader::GetReadPiece(uint32_t size) {
  const void* piece = m_Queue->GetReadDataPointer(size, GfxStream::kPieceAlignment);
  ORVEX_ASSERT(piece != nullptr);
  return piece;
}

uint8_t GfxCommandReader::ReadByte() {
  const void* piece = m_Queue->GetReadDataPointer(1, 1);
  ORVEX_ASSERT(piece != nullptr);
  return *static_cast<const uint8_t*>(piece);
}

const void* GfxCommandReader::ReadBytes(uint32_t length) {
  const void* piece = m_Queue->GetReadDataPointer(length, 1);
  ORVEX_ASSERT(piece != nullptr);
  return piece;
}

const char* GfxCommandReader::ReadString(int32_t& value) {
  value = ReadValue<int32_t>();
  const auto length = ReadValue<uint32_t>();
  ORVEX_ASSERT(length != 0);
  return static_cast<const char*>(ReadBytes(length));
}

const void* GfxCommandReader::ReadDataPayload(uint32_t length) {
  if (GfxStream::StreamsBlock(*m_Queue, length)) {
    if (m_Scratch.size() < length) m_Scratch.resize(length);
    ReadStreamed(m_Scratch.data(), length);
    return m_Scratch.data();
  }
  return GetReadPiece(RoundedPieceSize(length));
}

void GfxCommandReader::ReadStreamed(void* destination, uint32_t length) {
  m_Queue->ReadStreamingData(destination, length, GfxStream::kPieceAlignment, GfxStream::kStreamChunkSize);
}

void GfxCommandReader::Release() {
  m_Queue->ReadReleaseData();
}

void GfxCommandReader::WriteReply(const void* data, uint32_t length) {
  const auto chunk = ReadValue<uint32_t>();
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (uint32_t sent = 0;;) {
    // The slot is the client's: it is written here, not read.
    void* slot = const_cast<void*>(GetReadPiece(sizeof(int32_t) + chunk));
    const uint32_t count = std::min(chunk, length - sent);
    if (count != 0) std::memcpy(static_cast<uint8_t*>(slot) + sizeof(int32_t), bytes + sent, count);
    SlotCount(slot).store(static_cast<int32_t>(count), std::memory_order_release);
    Release();
    sent += count;
    if (count < chunk) return;
  }
}

uint32_t GfxCpuFences::Insert(GfxCommandWriter& writer) {
  writer.WriteCommand(kGfxCmd_InsertCPUFence);
  writer.Submit();
  return ++m_Inserted;
}

void GfxCpuFences::Wait(uint32_t fence) const {
  if (static_cast<int32_t>(fence - m_Inserted) > 0) {
    ErrorString("CPU fence is invalid or very old!");
    return;
  }
  while (static_cast<int32_t>(GetPassed() - fence) < 0 && !m_Abandoned.load(std::memory_order_acquire))
    Thread::Sleep(kFencePollInterval);
}
