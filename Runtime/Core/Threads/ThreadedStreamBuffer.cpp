#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"

#include <algorithm>
#include <new>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Platform/PlatformServices.h"

namespace {

constexpr MemLabel kBufferLabel = kMemUtility;
constexpr int kBufferAlignment = 16;
constexpr uint32_t kStatesSize = 2 * sizeof(BufferState);
// A ring in caller memory may be shared with another process, where our semaphores mean nothing: its
// sides poll the other side's published state at this interval instead.
constexpr double kPollInterval = 0.00005;

uint32_t PaddedLength(uint32_t length, uint32_t alignment) {
  const uint64_t padded = (uint64_t{length} + alignment - 1) / alignment * alignment;
  return static_cast<uint32_t>(std::min<uint64_t>(padded, UINT32_MAX));
}

bool IsPowerOfTwo(uint32_t value) {
  return value != 0 && (value & (value - 1)) == 0;
}

// Clears a side's sleeping flag and posts its semaphore only when the flag was raised, so each raise is
// answered by exactly one post.
void WakeSide(std::atomic<int32_t>& sleeping, Semaphore* semaphore) {
  int32_t expected = 1;
  if (semaphore != nullptr && sleeping.compare_exchange_strong(expected, 0)) semaphore->Signal();
}

}  // namespace

void BufferState::Clear() {
  position = 0;
  limit = 0;
  lap = 0;
  sharedPosition.store(0, std::memory_order_relaxed);
  sharedLap.store(0, std::memory_order_relaxed);
}

struct ThreadedStreamBuffer::RingLocks {
  Mutex mutex;
  Semaphore writerSemaphore;
  Semaphore readerSemaphore;
};

// One side of a ring as that side sees it. The limit rules differ between the writer, which may run one
// lap ahead, and the reader, which may only follow.
struct ThreadedStreamBuffer::Side {
  bool writer;
  BufferState& own;
  BufferState& other;
  std::atomic<int32_t>& ownSleeping;
  std::atomic<int32_t>& otherSleeping;
  Semaphore* ownSemaphore;  // null without lock objects
  Semaphore* otherSemaphore;
  double& waitTime;

  uint32_t Limit(uint32_t bufferSize, uint32_t otherPosition, uint32_t otherLap) const {
    if (writer) {
      if (otherLap == own.lap) return bufferSize;
      return own.lap == otherLap + 1 ? otherPosition : 0;
    }
    if (otherLap == own.lap) return otherPosition;
    return otherLap == own.lap + 1 ? bufferSize : 0;
  }
};

ThreadedStreamBuffer::Side ThreadedStreamBuffer::WriterSide() {
  return Side{true,
              *m_Writer,
              *m_Reader,
              m_WriterSleeping,
              m_ReaderSleeping,
              m_Locks ? &m_Locks->writerSemaphore : nullptr,
              m_Locks ? &m_Locks->readerSemaphore : nullptr,
              m_WriterWaitTime};
}

ThreadedStreamBuffer::Side ThreadedStreamBuffer::ReaderSide() {
  return Side{false,
              *m_Reader,
              *m_Writer,
              m_ReaderSleeping,
              m_WriterSleeping,
              m_Locks ? &m_Locks->readerSemaphore : nullptr,
              m_Locks ? &m_Locks->writerSemaphore : nullptr,
              m_ReaderWaitTime};
}

void ThreadedStreamBuffer::Create(Mode mode, uint32_t size) {
  Destroy();
  m_Mode = mode;
  if (size != 0) {
    m_Buffer = static_cast<uint8_t*>(ORVEX_MALLOC_ALIGNED(kBufferLabel, size, kBufferAlignment));
    m_OwnsBuffer = m_Buffer != nullptr;
    m_BufferSize = m_OwnsBuffer ? size : 0;
  }
  m_Writer->limit = m_BufferSize;
  if (mode == kModeThreaded) m_Locks = ORVEX_NEW(RingLocks, kBufferLabel);
}

bool ThreadedStreamBuffer::CreateFromMemory(Mode mode, uint32_t size, void* memory) {
  if (memory == nullptr || size < kStatesSize ||
      reinterpret_cast<uintptr_t>(memory) % alignof(BufferState) != 0) {
    ErrorString(
        FormatString("ThreadedStreamBuffer: %u bytes at %p cannot hold the stream states", size, memory));
    return false;
  }
  Destroy();
  m_Mode = mode;
  uint8_t* bytes = static_cast<uint8_t*>(memory);
  // Constructing the states clears them.
  m_Reader = new (bytes) BufferState;
  m_Writer = new (bytes + sizeof(BufferState)) BufferState;
  m_Buffer = bytes + kStatesSize;
  m_BufferSize = size - kStatesSize;
  m_Writer->limit = m_BufferSize;
  if (mode == kModeThreaded) m_Locks = ORVEX_NEW(RingLocks, kBufferLabel);
  return true;
}

void ThreadedStreamBuffer::CreateReadOnly(const void* buffer, uint32_t size) {
  Destroy();
  // Never written through: the writer's limit stays 0 and a read-only buffer refuses to grow.
  m_Buffer = static_cast<uint8_t*>(const_cast<void*>(buffer));
  m_BufferSize = buffer != nullptr ? size : 0;
  m_Reader->limit = m_BufferSize;
}

void ThreadedStreamBuffer::Destroy() {
  if (m_OwnsBuffer) ORVEX_FREE(kBufferLabel, m_Buffer);
  // Lock objects exist even for a ring created without a buffer.
  if (m_Locks != nullptr) ORVEX_DELETE(m_Locks, kBufferLabel);
  // States in caller memory are left alone: the memory may already be gone.
  m_Reader = &m_ReaderState;
  m_Writer = &m_WriterState;
  ClearStates();
  m_Mode = kModeReadOnly;
  m_Buffer = nullptr;
  m_BufferSize = 0;
  m_GrowStep = kDefaultGrowStep;
  m_OwnsBuffer = false;
  m_Locks = nullptr;
  m_WriterSleeping.store(0, std::memory_order_relaxed);
  m_ReaderSleeping.store(0, std::memory_order_relaxed);
  m_ReaderWaitTime = 0.0;
  m_WriterWaitTime = 0.0;
}

void ThreadedStreamBuffer::ClearStates() {
  m_Reader->Clear();
  m_Writer->Clear();
}

void ThreadedStreamBuffer::ResetReadAndWrite() {
  ClearStates();
  m_Writer->limit = m_BufferSize;
}

uint32_t ThreadedStreamBuffer::GetAllocatedSize() const {
  return m_Mode == kModeGrowable ? m_Writer->position : m_BufferSize;
}

bool ThreadedStreamBuffer::ReservePastLimit(BufferState& state, uint64_t start, uint64_t end,
                                            uint32_t alignment, bool writer, uint32_t& position) {
  ORVEX_ASSERT(IsPowerOfTwo(alignment));
  if (end > UINT32_MAX) {
    ErrorString(FormatString("ThreadedStreamBuffer: a piece of %llu bytes is too large",
                             static_cast<unsigned long long>(end - start)));
    return false;
  }
  uint32_t start32 = static_cast<uint32_t>(start);
  uint32_t end32 = static_cast<uint32_t>(end);
  if (!(writer ? HandleWriteOverflow(start32, end32) : HandleReadOverflow(start32, end32))) return false;
  state.position = end32;
  position = start32;
  return true;
}

bool ThreadedStreamBuffer::HandleWriteOverflow(uint32_t& position, uint32_t& end) {
  switch (m_Mode) {
    case kModeGrowable:
      return GrowForWrite(position, end);
    case kModeReadOnly:
      ErrorString("ThreadedStreamBuffer: cannot write to a read-only buffer");
      return false;
    default:
      return HandleRingOverflow(WriterSide(), position, end);
  }
}

bool ThreadedStreamBuffer::HandleReadOverflow(uint32_t& position, uint32_t& end) {
  if (m_Mode == kModeReadOnly || m_Mode == kModeGrowable) {
    // Nobody will ever add data here: waiting would never end.
    ErrorString("ThreadedStreamBuffer: read past the end of the data");
    return false;
  }
  return HandleRingOverflow(ReaderSide(), position, end);
}

bool ThreadedStreamBuffer::HasUnreadData() const {
  // The publisher stores position before lap: a lap that moved while we read means a torn pair.
  uint32_t lap = 0;
  uint32_t position = 0;
  do {
    lap = m_Writer->sharedLap.load();
    position = m_Writer->sharedPosition.load();
  } while (lap != m_Writer->sharedLap.load());
  return position != m_Reader->position || lap != m_Reader->lap;
}

bool ThreadedStreamBuffer::GrowForWrite(uint32_t position, uint32_t end) {
  // Growing by the piece alone can fall short when alignment put the piece past the old end.
  const uint64_t grown = uint64_t{m_BufferSize} + std::max(end - position, m_GrowStep);
  const uint64_t newSize = std::max<uint64_t>(grown, end);
  if (newSize > UINT32_MAX) {
    ErrorString(FormatString("ThreadedStreamBuffer: cannot grow past %u bytes", m_BufferSize));
    return false;
  }
  uint8_t* buffer = nullptr;
  if (m_OwnsBuffer) {
    buffer = static_cast<uint8_t*>(ORVEX_REALLOC(kBufferLabel, m_Buffer, newSize));
  } else {
    // Caller memory is never reallocated: the recording moves into storage of its own.
    buffer = static_cast<uint8_t*>(ORVEX_MALLOC_ALIGNED(kBufferLabel, newSize, kBufferAlignment));
    if (buffer != nullptr && m_BufferSize != 0) std::memcpy(buffer, m_Buffer, m_BufferSize);
  }
  if (buffer == nullptr) return false;  // the memory manager has reported it
  m_Buffer = buffer;
  m_OwnsBuffer = true;
  m_BufferSize = static_cast<uint32_t>(newSize);
  m_Writer->limit = m_BufferSize;
  return true;
}

// The lock exists only in the threaded ring mode; the lock analysis cannot follow conditional locking.
bool ThreadedStreamBuffer::HandleRingOverflow(Side side, uint32_t& position,
                                              uint32_t& end) ORVEX_NO_THREAD_SAFETY_ANALYSIS {
  if (end - position > m_BufferSize) {
    // It would wait for room that can never exist.
    ErrorString(FormatString("ThreadedStreamBuffer: a piece of %u bytes does not fit in a ring of %u bytes",
                             end - position, m_BufferSize));
    return false;
  }
  if (m_Locks != nullptr) m_Locks->mutex.Lock();
  if (end > m_BufferSize) {
    // Both sides wrap a piece that does not fit under the same rule, so they stay in step.
    end -= position;
    position = 0;
    side.own.position = 0;
    side.own.lap += 1;
  }
  for (;;) {
    // The publisher stores position before lap: reading lap first can only under-estimate the room.
    const uint32_t otherLap = side.other.sharedLap.load();
    const uint32_t otherPosition = side.other.sharedPosition.load();
    side.own.limit = side.Limit(m_BufferSize, otherPosition, otherLap);
    if (side.own.limit >= end) break;
    WaitForOtherSide(side, otherPosition, otherLap);
  }
  if (m_Locks != nullptr) m_Locks->mutex.Unlock();
  return true;
}

// Blocks until the other side publishes again. Entered and left with the mutex held when there is one.
void ThreadedStreamBuffer::WaitForOtherSide(Side& side, uint32_t otherPosition,
                                            uint32_t otherLap) ORVEX_NO_THREAD_SAFETY_ANALYSIS {
  const double start = GetTimeSinceStartup();
  if (m_Locks == nullptr) {
    Thread::Sleep(kPollInterval);
  } else {
    // The flag goes up before the mutex is released, so a publish from now on posts to us; one that
    // came in between sampling and raising the flag is caught by the re-check.
    side.ownSleeping.fetch_add(1);
    m_Locks->mutex.Unlock();
    if (side.other.sharedPosition.load() != otherPosition || side.other.sharedLap.load() != otherLap)
      WakeSide(side.ownSleeping, side.ownSemaphore);
    // The other side may itself be asleep waiting for what we published.
    WakeSide(side.otherSleeping, side.otherSemaphore);
    side.ownSemaphore->WaitForSignal();
    m_Locks->mutex.Lock();
  }
  side.waitTime += GetTimeSinceStartup() - start;
}

void ThreadedStreamBuffer::Publish(Side side) ORVEX_NO_THREAD_SAFETY_ANALYSIS {
  if (side.own.sharedLap.load(std::memory_order_relaxed) == side.own.lap) {
    side.own.sharedPosition.store(side.own.position);
  } else {
    // Across a wrap position and lap change together; position first, see HandleRingOverflow.
    if (m_Locks != nullptr) m_Locks->mutex.Lock();
    side.own.sharedPosition.store(side.own.position);
    side.own.sharedLap.store(side.own.lap);
    if (m_Locks != nullptr) m_Locks->mutex.Unlock();
  }
  WakeSide(side.otherSleeping, side.otherSemaphore);
}

void ThreadedStreamBuffer::WriteSubmitData() {
  Publish(WriterSide());
}

void ThreadedStreamBuffer::ReadReleaseData() {
  Publish(ReaderSide());
}

void ThreadedStreamBuffer::WriteStreamingData(const void* data, uint32_t size, uint32_t alignment,
                                              uint32_t chunkSize) {
  ORVEX_ASSERT(size == 0 || chunkSize != 0);
  WriteValueType<uint32_t>(size, 4);
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  for (uint32_t offset = 0; offset < size;) {
    const uint32_t length = std::min(chunkSize, size - offset);
    const uint32_t padded = PaddedLength(length, alignment);
    uint8_t* destination = static_cast<uint8_t*>(GetWriteDataPointer(padded, alignment));
    if (destination != nullptr) {
      std::memcpy(destination, bytes + offset, length);
      std::memset(destination + length, 0, padded - length);
    }
    WriteValueType<uint32_t>(kStreamingMarker, 4);
    // Publishing per chunk lets the reader start, and lets a block larger than the ring pass.
    WriteSubmitData();
    offset += length;
  }
  WriteSubmitData();
}

void ThreadedStreamBuffer::ReadStreamingData(void* data, uint32_t size, uint32_t alignment,
                                             uint32_t chunkSize) {
  ORVEX_ASSERT(size == 0 || chunkSize != 0);
  ReadValueType<uint32_t>(4);
  uint8_t* bytes = static_cast<uint8_t*>(data);
  for (uint32_t offset = 0; offset < size;) {
    const uint32_t length = std::min(chunkSize, size - offset);
    const void* source = GetReadDataPointer(PaddedLength(length, alignment), alignment);
    if (bytes != nullptr && source != nullptr) std::memcpy(bytes + offset, source, length);
    ReadValueType<uint32_t>(4);
    ReadReleaseData();
    offset += length;
  }
}
