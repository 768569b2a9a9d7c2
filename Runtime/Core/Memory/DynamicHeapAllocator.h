#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

class TlsfHeap;
struct LowLevelAllocator;

// A heap of pools (blocks of poolSize bytes from the low-level allocator), each managed by a two-level
// segregated fit heap, plus a list of large allocations made directly. Requests below the split limit use
// the small-request pool list, the rest the large-request list; each list keeps its most recently
// successful pool first. Used as the fallback heap, which serves every request before the memory manager
// starts and after it shuts down.
template <class LLAlloc>
class DynamicHeapAllocator final : public BaseAllocator {
 public:
  static constexpr size_t kBookkeepingPerBlock = 19;

  DynamicHeapAllocator(size_t poolSize, size_t splitLimit, bool useLocking, const char* name);
  // Returns every pool and large block to the low-level allocator.
  ~DynamicHeapAllocator() override;

  void* Allocate(size_t size, int alignment) override;
  void* Reallocate(void* pointer, size_t size, int alignment) override;
  void Deallocate(void* pointer) override;
  bool Contains(const void* pointer) override;
  void CountFreeBlocksBySize(uint32_t* buckets, int bucketCount) override;
  void CountUsedBlocksBySize(uint32_t* buckets, int bucketCount) override;
  size_t GetPtrSize(const void* pointer) override;
  void* GetAllocationRoot(const void* pointer) override { return const_cast<void*>(pointer); }

  // The raw request size n as a pool is asked for it: from 33 bytes on, rounded up to a multiple of
  // 2^(floor(log2 n) - 5), so no request grows by more than 1/32 and sizes fall into fewer classes.
  static size_t RoundRequestSize(size_t rawSize);

 private:
  struct PoolRecord {
    PoolRecord* previous;
    PoolRecord* next;
    TlsfHeap* heap;
    char* memory;
    size_t memorySize;
    int liveCount;
    size_t requestedBytes;
  };
  struct LargeAllocation {
    LargeAllocation* next;
    void* raw;
    void* user;
    size_t size;
  };
  class OptionalLock;

  PoolRecord* AllocateFromPools(PoolRecord*& list, size_t request, size_t size, void*& raw);
  PoolRecord* AddPool(PoolRecord*& list, size_t size);
  void* AllocateLarge(size_t request, size_t size, int alignment);
  PoolRecord* FindPool(const void* pointer, PoolRecord**& list);
  void ReleaseFromPool(PoolRecord*& list, PoolRecord* pool, void* raw, size_t size);
  bool ReleaseLarge(const void* raw);
  void LinkFront(PoolRecord*& list, PoolRecord* pool);
  void Unlink(PoolRecord*& list, PoolRecord* pool);
  void CountBlocks(uint32_t* buckets, int bucketCount, bool used);

  size_t m_SplitLimit;
  PoolRecord* m_SmallPools = nullptr;
  PoolRecord* m_LargePools = nullptr;
  Mutex m_Mutex;  // recursive: a report made while it is held may allocate from this heap again
  bool m_UseLocking;
  size_t m_PoolSize;
  LargeAllocation* m_LargeAllocations = nullptr;
};

extern template class DynamicHeapAllocator<LowLevelAllocator>;
