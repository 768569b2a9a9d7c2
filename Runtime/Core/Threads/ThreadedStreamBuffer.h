#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

// One side's progress through the buffer. Five 32-bit words in this order, because a ring placed in
// caller memory keeps the reader's and then the writer's state in its first 40 bytes. Position, limit
// and lap belong to their side alone; the shared pair is what the other side reads.
struct BufferState {
  uint32_t position = 0;  // next byte offset to use
  uint32_t limit = 0;     // this side may advance up to here without waiting
  uint32_t lap = 0;       // times this side wrapped to offset 0
  std::atomic<uint32_t> sharedPosition{0};
  std::atomic<uint32_t> sharedLap{0};

  void Clear();
};
static_assert(sizeof(BufferState) == 20, "the state layout is shared with caller memory");
static_assert(std::atomic<uint32_t>::is_always_lock_free, "states in caller memory need plain 32-bit words");

// A stream of commands and data from one writer thread to one reader thread. Both sides place every
// value at the same aligned position and wrap under the same rule, so the reader follows the writer's
// layout exactly; each side publishes its progress only at explicit points (WriteSubmitData,
// ReadReleaseData). The same class records growable single-threaded command lists and replays them
// read-only.
//
// Waiting in a ring ends only when the other side publishes: a full writer waits for a ReadReleaseData,
// an empty reader for a WriteSubmitData. A piece that wraps to offset 0 needs the reader to have released
// at least that many bytes of the previous lap, so a writer must submit before it can block, and pieces
// larger than half the ring belong in WriteStreamingData, which submits after every chunk.
class ThreadedStreamBuffer {
 public:
  enum Mode : int32_t {
    kModeThreaded = 0,      // ring with its own buffer: the writer waits when full, the reader when empty
    kModeReadOnly = 1,      // reads a caller's buffer; the state after construction
    kModeGrowable = 2,      // single-threaded recording: the writer enlarges the buffer instead of waiting
    kModeCallerMemory = 3,  // ring whose states live in caller memory; the sides poll instead of blocking
  };

  static constexpr uint32_t kDefaultGrowStep = 8192;
  static constexpr uint32_t kStreamingMarker = 1234;

  ThreadedStreamBuffer() = default;
  ~ThreadedStreamBuffer() { Destroy(); }
  ThreadedStreamBuffer(const ThreadedStreamBuffer&) = delete;
  ThreadedStreamBuffer& operator=(const ThreadedStreamBuffer&) = delete;

  // Set-up, on the owning thread before either side runs.
  void Create(Mode mode, uint32_t size);
  // The states take the first 40 bytes of memory (4-byte aligned), the buffer the rest. Refused
  // (reported, false) for memory that is too small or misaligned.
  bool CreateFromMemory(Mode mode, uint32_t size, void* memory);
  void CreateReadOnly(const void* buffer, uint32_t size);
  void Destroy();
  // Empties a growable recording for reuse.
  void ResetReadAndWrite();
  // Bytes recorded in growable mode, otherwise the buffer size.
  uint32_t GetAllocatedSize() const;
  uint8_t* GetBuffer() const { return m_Buffer; }
  uint32_t GetBufferSize() const { return m_BufferSize; }
  Mode GetMode() const { return m_Mode; }

  // Writer thread. The pointer holds `size` bytes at a multiple of `alignment` (a power of two); null,
  // with the cause reported, when the data can never fit (read-only buffer, a piece larger than the
  // ring, a failed allocation).
  void* GetWriteDataPointer(uint32_t size, uint32_t alignment);
  template <class T>
  void WriteValueType(const T& value, uint32_t alignment = alignof(T));
  void WriteStreamingData(const void* data, uint32_t size, uint32_t alignment, uint32_t chunkSize);
  // Publishes everything written so far to the reader and wakes it.
  void WriteSubmitData();
  // Makes room for [position, end) past the writer's limit; may move the piece to offset 0.
  bool HandleWriteOverflow(uint32_t& position, uint32_t& end);

  // Reader thread; the mirror image. Null (reported) when reading past the end of a read-only buffer.
  const void* GetReadDataPointer(uint32_t size, uint32_t alignment);
  template <class T>
  T ReadValueType(uint32_t alignment = alignof(T));
  // A null data pointer skips the block.
  void ReadStreamingData(void* data, uint32_t size, uint32_t alignment, uint32_t chunkSize);
  // Hands what was read back to the writer and wakes it.
  void ReadReleaseData();
  bool HandleReadOverflow(uint32_t& position, uint32_t& end);
  // Reader side: whether the writer has published bytes the reader has not reached yet.
  bool HasUnreadData() const;

  // Seconds each side spent blocked. Each is written by its own side only: read it there, or once both
  // sides have stopped.
  double GetReaderWaitTime() const { return m_ReaderWaitTime; }
  double GetWriterWaitTime() const { return m_WriterWaitTime; }

 private:
  struct RingLocks;
  struct Side;

  void ClearStates();
  Side WriterSide();
  Side ReaderSide();
  bool Reserve(BufferState& state, uint32_t size, uint32_t alignment, bool writer, uint32_t& position);
  bool ReservePastLimit(BufferState& state, uint64_t start, uint64_t end, uint32_t alignment, bool writer,
                        uint32_t& position);
  bool GrowForWrite(uint32_t position, uint32_t end);
  bool HandleRingOverflow(Side side, uint32_t& position, uint32_t& end);
  void WaitForOtherSide(Side& side, uint32_t otherPosition, uint32_t otherLap);
  void Publish(Side side);

  Mode m_Mode = kModeReadOnly;
  uint8_t* m_Buffer = nullptr;
  uint32_t m_BufferSize = 0;
  uint32_t m_GrowStep = kDefaultGrowStep;
  bool m_OwnsBuffer = false;
  BufferState* m_Reader = &m_ReaderState;
  BufferState* m_Writer = &m_WriterState;
  BufferState m_ReaderState;
  BufferState m_WriterState;
  RingLocks* m_Locks = nullptr;  // threaded mode only
  std::atomic<int32_t> m_WriterSleeping{0};
  std::atomic<int32_t> m_ReaderSleeping{0};
  double m_ReaderWaitTime = 0.0;
  double m_WriterWaitTime = 0.0;
};

template <class T>
void ThreadedStreamBuffer::WriteValueType(const T& value, uint32_t alignment) {
  static_assert(std::is_trivially_copyable_v<T>, "the stream carries bytes");
  void* destination = GetWriteDataPointer(sizeof(T), alignment);
  if (destination != nullptr) std::memcpy(destination, &value, sizeof(T));
}

template <class T>
T ThreadedStreamBuffer::ReadValueType(uint32_t alignment) {
  static_assert(std::is_trivially_copyable_v<T>, "the stream carries bytes");
  T value{};
  const void* source = GetReadDataPointer(sizeof(T), alignment);
  if (source != nullptr) std::memcpy(&value, source, sizeof(T));
  return value;
}

inline void* ThreadedStreamBuffer::GetWriteDataPointer(uint32_t size, uint32_t alignment) {
  uint32_t position = 0;
  return Reserve(*m_Writer, size, alignment, true, position) ? m_Buffer + position : nullptr;
}

inline const void* ThreadedStreamBuffer::GetReadDataPointer(uint32_t size, uint32_t alignment) {
  uint32_t position = 0;
  return Reserve(*m_Reader, size, alignment, false, position) ? m_Buffer + position : nullptr;
}

// The common path: an aligned bump of the side's private position and one compare with its cached
// limit. Sums are formed in 64 bits so a huge piece can't wrap past the limit check.
inline bool ThreadedStreamBuffer::Reserve(BufferState& state, uint32_t size, uint32_t alignment, bool writer,
                                          uint32_t& position) {
  const uint64_t start = (uint64_t{state.position} + alignment - 1) & ~(uint64_t{alignment} - 1);
  const uint64_t end = start + size;
  const bool powerOfTwo = alignment != 0 && (alignment & (alignment - 1)) == 0;
  if (end > state.limit || !powerOfTwo)
    return ReservePastLimit(state, start, end, alignment, writer, position);
  state.position = static_cast<uint32_t>(end);
  position = static_cast<uint32_t>(start);
  return true;
}
