#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// The interface of every allocator behind a memory label. Besides the allocation operations it keeps the
// statistics the memory overview prints. Statistics are relaxed atomics: each allocator changes them from
// one thread at a time (under its lock, or its owning thread for a stack), while the overview and the
// thread-local allocator's sums read them from any thread.
//
// Each block costs an allocator a fixed bookkeeping estimate, so the bookkeeping figure is derived from the
// live block count (and the allocator's own tables) when read; a block's allocation and release then touch
// only the used bytes, the block count and the peak.
class BaseAllocator {
 public:
  // bookkeepingPerBlock: the allocator's bookkeeping estimate per live block.
  explicit BaseAllocator(const char* name, size_t bookkeepingPerBlock = 0)
      : m_Name(name), m_BookkeepingPerBlock(bookkeepingPerBlock) {}
  virtual ~BaseAllocator() = default;
  BaseAllocator(const BaseAllocator&) = delete;
  BaseAllocator& operator=(const BaseAllocator&) = delete;

  virtual void* Allocate(size_t size, int alignment) = 0;
  // Null when the allocator cannot resize; the block then stays allocated.
  virtual void* Reallocate(void* pointer, size_t size, int alignment);
  virtual void Deallocate(void* pointer) = 0;
  // True when the pointer is the start of one of this allocator's live blocks (or, for the pool-based
  // heaps, lies in memory the allocator manages).
  virtual bool Contains(const void* pointer) = 0;
  // Frees the block when Contains claims it, and says whether it did. The heaps answer both in one step,
  // which spares a free under a label its second ownership look-up (and its second lock).
  virtual bool TryDeallocate(void* pointer) {
    if (!Contains(pointer)) return false;
    Deallocate(pointer);
    return true;
  }
  virtual bool IsActiveForThread() const { return true; }
  virtual bool VerifyHeap() { return true; }
  virtual bool VerifyPointer(const void* /*pointer*/) { return true; }

  virtual size_t GetUsedBytes() const { return m_UsedBytes.load(std::memory_order_relaxed); }
  virtual size_t GetUsedBytesWithOverhead() const { return GetUsedBytes() + GetBookkeepingBytes(); }
  virtual size_t GetReservedBytes() const { return m_ReservedBytes.load(std::memory_order_relaxed); }
  virtual size_t GetPeakUsedBytes() const { return m_PeakUsedBytes.load(std::memory_order_relaxed); }
  // Histograms of block sizes: bucket min(floor(log2 size), bucketCount - 1) counts one block.
  virtual void CountFreeBlocksBySize(uint32_t* /*buckets*/, int /*bucketCount*/) {}
  virtual void CountUsedBlocksBySize(uint32_t* /*buckets*/, int /*bucketCount*/) {}
  // The size the caller asked for when the block was made; 0 when the allocator keeps no header.
  virtual size_t GetPtrSize(const void* /*pointer*/) { return 0; }
  // The start of the allocation holding the pointer, for allocators that keep a header; else null.
  virtual void* GetAllocationRoot(const void* /*pointer*/) { return nullptr; }
  const char* GetName() const { return m_Name; }

  // Per-thread set-up and clean-up; only the thread-local temporary allocator acts on them.
  virtual void ThreadInitialize(BaseAllocator* /*stack*/) {}
  virtual void ThreadCleanup() {}
  virtual void FrameMaintenance(bool /*cleanup*/) {}

  size_t GetBookkeepingBytes() const { return GetLiveBlockCount() * m_BookkeepingPerBlock + GetTableBytes(); }
  size_t GetLiveBlockCount() const { return m_LiveBlockCount.load(std::memory_order_relaxed); }

 protected:
  // The callers serialise these (lock or owning thread), so plain load/store pairs suffice and stay cheap.
  void RegisterBlock(size_t size) {
    Add(m_LiveBlockCount, 1);
    RaisePeak(Add(m_UsedBytes, size));
  }
  void UnregisterBlock(size_t size) {
    Add(m_UsedBytes, 0 - size);
    Add(m_LiveBlockCount, 0 - size_t{1});
  }
  // Changes the size of a live block in place (used bytes and peak only).
  void ResizeBlock(size_t oldSize, size_t newSize) { RaisePeak(Add(m_UsedBytes, newSize - oldSize)); }
  void AddReservedBytes(size_t bytes) { Add(m_ReservedBytes, bytes); }
  void RemoveReservedBytes(size_t bytes) { Add(m_ReservedBytes, 0 - bytes); }
  void SetReservedBytes(size_t bytes) { m_ReservedBytes.store(bytes, std::memory_order_relaxed); }
  // Bookkeeping beyond the per-block estimate: the allocator's own tables, read from any thread.
  virtual size_t GetTableBytes() const { return 0; }

 private:
  // Returns the new value.
  static size_t Add(std::atomic<size_t>& counter, size_t delta) {
    const size_t value = counter.load(std::memory_order_relaxed) + delta;
    counter.store(value, std::memory_order_relaxed);
    return value;
  }
  void RaisePeak(size_t used) {
    if (used > m_PeakUsedBytes.load(std::memory_order_relaxed))
      m_PeakUsedBytes.store(used, std::memory_order_relaxed);
  }

  const char* m_Name;
  const size_t m_BookkeepingPerBlock;
  std::atomic<size_t> m_UsedBytes{0};
  std::atomic<size_t> m_LiveBlockCount{0};
  std::atomic<size_t> m_PeakUsedBytes{0};
  std::atomic<size_t> m_ReservedBytes{0};
};
