#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/Threaded/GfxCommands.h"

// The piece conventions both sides of the threaded device's stream follow. Every value is its own piece
// at a multiple of 4 bytes; bytes and string characters are not rounded. A block travels in-line when it
// fits in half the ring (always inside a display list), else streamed in chunks, so the ring can be
// smaller than the largest upload.
namespace GfxStream {
constexpr uint32_t kDefaultRingSize = 8388608;
constexpr uint32_t kPieceAlignment = 4;
constexpr uint32_t kStreamChunkSize = 4096;
constexpr uint32_t kReplyChunkSize = 16384;

// A ring streams what exceeds half its capacity; recordings and replays hold blocks in-line.
bool StreamsBlock(const ThreadedStreamBuffer& queue, uint32_t length);
// A pointer argument as it travels, and back.
inline GfxPointerWord ToWord(const void* pointer) {
  return reinterpret_cast<GfxPointerWord>(pointer);
}
template <class T>
T* FromWord(GfxPointerWord word) {
  return reinterpret_cast<T*>(word);
}
}  // namespace GfxStream

// The writing side: the client over its main ring, and the recorders over growable buffers.
class GfxCommandWriter {
 public:
  explicit GfxCommandWriter(ThreadedStreamBuffer* queue = nullptr) : m_Queue(queue) {}

  ThreadedStreamBuffer* GetQueue() const { return m_Queue; }
  void SetQueue(ThreadedStreamBuffer* queue) { m_Queue = queue; }

  void WriteCommand(GfxCommandId id) { WriteValue<int32_t>(id); }
  template <class T>
  void WriteValue(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>, "the stream carries bytes");
    std::memcpy(GetWritePiece(sizeof(T)), &value, sizeof(T));
  }
  // Room for a piece of `size` bytes to be filled in place (never null: a piece that can't fit is a
  // broken invariant of the caller).
  void* GetWritePiece(uint32_t size);
  void WriteByte(uint8_t value);
  // `length` bytes as one unrounded piece (parameter values, string characters); where they went.
  void* WriteBytes(const void* data, uint32_t length);
  // {value, length + 1} then the characters and a zero byte, unrounded.
  void WriteString(int32_t value, const char* text);
  // A block after a command's fixed pieces: streamed, or submitted around one in-line piece.
  void WriteDataPayload(const void* data, uint32_t length);
  void WriteStreamed(const void* data, uint32_t length);
  void Submit();

  // Collects a reply the reader writes into slots of this ring. `waitStep` runs between checks of a slot
  // (an in-process client waits for the worker's completion signal; the slot is re-read at once when it
  // is null).
  void ReadReply(std::vector<uint8_t>& output, const std::function<void()>& waitStep);

 private:
  ThreadedStreamBuffer* m_Queue;
};

// The reading side: the worker over the ring or a display list being replayed.
class GfxCommandReader {
 public:
  explicit GfxCommandReader(ThreadedStreamBuffer* queue = nullptr) : m_Queue(queue) {}

  ThreadedStreamBuffer* GetQueue() const { return m_Queue; }
  void SetQueue(ThreadedStreamBuffer* queue) { m_Queue = queue; }

  GfxCommandId ReadCommand() { return static_cast<GfxCommandId>(ReadValue<int32_t>()); }
  // Copied out, so pieces need no alignment beyond 4 whatever their type.
  template <class T>
  T ReadValue() {
    static_assert(std::is_trivially_copyable_v<T>, "the stream carries bytes");
    T value{};
    std::memcpy(&value, GetReadPiece(sizeof(T)), sizeof(T));
    return value;
  }
  // A piece read in place; valid until the next release.
  const void* GetReadPiece(uint32_t size);
  uint8_t ReadByte();
  // An unrounded piece of `length` bytes, in place.
  const void* ReadBytes(uint32_t length);
  // The characters, zero-terminated, in place in the queue.
  const char* ReadString(int32_t& value);
  // The block in place (in-line) or in this reader's scratch buffer (streamed).
  const void* ReadDataPayload(uint32_t length);
  // A null destination skips the block.
  void ReadStreamed(void* destination, uint32_t length);
  void Release();

  // Answers a ReadReply: copies the answer into as many slots as it takes.
  void WriteReply(const void* data, uint32_t length);

 private:
  ThreadedStreamBuffer* m_Queue;
  std::vector<uint8_t> m_Scratch;  // grown, never shrunk
};

// CPU fences: the client counts the fences it inserted, the worker those it passed.
class GfxCpuFences {
 public:
  // Writes the fence command and submits; the fence's value.
  uint32_t Insert(GfxCommandWriter& writer);
  uint32_t GetNext() const { return m_Inserted + 1; }
  // Blocks until the worker passed `fence`, polling every millisecond. A fence never inserted (or more
  // than 2^31 fences old) is reported and not waited for.
  void Wait(uint32_t fence) const;
  // The worker's side of the fence command, after it released what it read.
  void Pass() { m_Passed.fetch_add(1, std::memory_order_acq_rel); }
  uint32_t GetPassed() const { return m_Passed.load(std::memory_order_acquire); }
  // The worker will pass no more fences: waits return at once from now on.
  void Abandon() { m_Abandoned.store(true, std::memory_order_release); }

 private:
  uint32_t m_Inserted = 0;  // client thread only
  std::atomic<uint32_t> m_Passed{0};
  std::atomic<bool> m_Abandoned{false};
};
