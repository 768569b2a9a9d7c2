#pragma once

// Member definitions of DynamicHeapAllocator, for the translation units that instantiate it.

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/Internal/AllocationHeader.h"
#include "Runtime/Core/Memory/Internal/TlsfHeap.h"
#include "Runtime/Core/Threads/CurrentThread.h"

// Takes the mutex only when asked to; list changes always lock, the hot paths only with use locking.
template <class LLAlloc>
class DynamicHeapAllocator<LLAlloc>::OptionalLock {
 public:
  OptionalLock(Mutex& mutex, bool lock) : m_Mutex(lock ? &mutex : nullptr) {
    if (m_Mutex != nullptr) m_Mutex->Lock();
  }
  ~OptionalLock() {
    if (m_Mutex != nullptr) m_Mutex->Unlock();
  }
  OptionalLock(const OptionalLock&) = delete;
  OptionalLock& operator=(const OptionalLock&) = delete;

 private:
  Mutex* m_Mutex;
};

template <class LLAlloc>
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the constructor the memory manager calls
DynamicHeapAllocator<LLAlloc>::DynamicHeapAllocator(size_t poolSize, size_t splitLimit, bool useLocking,
                                                    const char* name)
    : BaseAllocator(name, kBookkeepingPerBlock),
      m_SplitLimit(splitLimit),
      m_UseLocking(useLocking),
      m_PoolSize(poolSize) {}

template <class LLAlloc>
DynamicHeapAllocator<LLAlloc>::~DynamicHeapAllocator() {
  Mutex::AutoLock lock(m_Mutex);
  for (PoolRecord** list : {&m_SmallPools, &m_LargePools}) {
    while (*list != nullptr) {
      PoolRecord* pool = *list;
      Unlink(*list, pool);
      LLAlloc::Free(pool->memory);
      LLAlloc::Free(pool);
    }
  }
  while (m_LargeAllocations != nullptr) {
    LargeAllocation* large = m_LargeAllocations;
    m_LargeAllocations = large->next;
    LLAlloc::Free(large->raw);
    LLAlloc::Free(large);
  }
}

template <class LLAlloc>
size_t DynamicHeapAllocator<LLAlloc>::RoundRequestSize(size_t rawSize) {
  if (rawSize < 33) return rawSize;
  const int log2 = 63 - __builtin_clzll(rawSize);
  const size_t granule = size_t{1} << (log2 - 5);
  return (rawSize + granule - 1) & ~(granule - 1);
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::Allocate(size_t size, int alignment) {
  const size_t rawSize = AllocationHeader::RawBlockSize(size, alignment);
  if (rawSize == 0) return nullptr;
  const size_t request = RoundRequestSize(rawSize);
  void* pointer = nullptr;
  {
    OptionalLock lock(m_Mutex, m_UseLocking);
    PoolRecord*& list = request < m_SplitLimit ? m_SmallPools : m_LargePools;
    void* raw = nullptr;
    if (PoolRecord* pool = AllocateFromPools(list, request, size, raw)) {
      ++pool->liveCount;
      pool->requestedBytes += size;
      pointer = AllocationHeader::Write(raw, size, alignment);
    } else {
      pointer = AllocateLarge(request, size, alignment);
    }
    if (pointer != nullptr) RegisterBlock(size);
  }
  // Printed outside the lock: the console hook may allocate.
  if (pointer == nullptr)
    PrintfConsole("DynamicHeapAllocator out of memory - Could not get memory for large allocation");
  return pointer;
}

// The pool request and the size asked are both sizes; each is named at the call.
template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolRecord* DynamicHeapAllocator<LLAlloc>::AllocateFromPools(
    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
    PoolRecord*& list, size_t request, size_t size, void*& raw) {
  if (list != nullptr && (raw = list->heap->Malloc(request)) != nullptr) return list;
  if (size >= m_PoolSize / 4) return nullptr;  // big requests get a block of their own
  if (list != nullptr) {
    for (PoolRecord* pool = list->previous; pool != list; pool = pool->previous) {
      if ((raw = pool->heap->Malloc(request)) == nullptr) continue;
      OptionalLock lock(m_Mutex, !m_UseLocking);
      Unlink(list, pool);
      LinkFront(list, pool);
      return pool;
    }
  }
  PoolRecord* pool = AddPool(list, size);
  if (pool != nullptr && (raw = pool->heap->Malloc(request)) != nullptr) return pool;
  return nullptr;
}

template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolRecord* DynamicHeapAllocator<LLAlloc>::AddPool(PoolRecord*& list,
                                                                                           size_t size) {
  // Ask for a whole pool; when the system refuses, try smaller pools while they still hold the request
  // comfortably.
  size_t bytes = m_PoolSize;
  void* memory = nullptr;
  while ((memory = LLAlloc::Malloc(bytes)) == nullptr) {
    bytes /= 2;
    if (bytes <= size * 2) return nullptr;
  }
  TlsfHeap* heap = TlsfHeap::Create(memory, bytes);
  PoolRecord* pool =
      heap != nullptr ? static_cast<PoolRecord*>(LLAlloc::Malloc(sizeof(PoolRecord))) : nullptr;
  if (pool == nullptr) {
    LLAlloc::Free(memory);
    return nullptr;
  }
  *pool = PoolRecord{nullptr, nullptr, heap, static_cast<char*>(memory), bytes, 0, 0};
  AddReservedBytes(bytes);
  OptionalLock lock(m_Mutex, !m_UseLocking);
  LinkFront(list, pool);
  return pool;
}

template <class LLAlloc>
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the raw request and the size asked
void* DynamicHeapAllocator<LLAlloc>::AllocateLarge(size_t request, size_t size, int alignment) {
  auto* large = static_cast<LargeAllocation*>(LLAlloc::Malloc(sizeof(LargeAllocation)));
  void* raw = large != nullptr ? LLAlloc::Malloc(request) : nullptr;
  if (raw == nullptr) {
    LLAlloc::Free(large);
    return nullptr;
  }
  *large = LargeAllocation{m_LargeAllocations, raw, AllocationHeader::Write(raw, size, alignment), size};
  AddReservedBytes(size);
  OptionalLock lock(m_Mutex, !m_UseLocking);
  m_LargeAllocations = large;
  return large->user;
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::Deallocate(void* pointer) {
  if (pointer == nullptr) return;
  bool found = true;
  {
    OptionalLock lock(m_Mutex, m_UseLocking);
    const size_t size = AllocationHeader::GetSize(pointer);
    void* raw = AllocationHeader::GetRaw(pointer);
    PoolRecord** list = nullptr;
    if (PoolRecord* pool = FindPool(raw, list)) {
      ReleaseFromPool(*list, pool, raw, size);
    } else {
      found = ReleaseLarge(raw);
    }
    if (found) UnregisterBlock(size);
  }
  if (!found) ErrorString("Could not find reallocpointer in LargeAllocationlist");
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::ReleaseFromPool(PoolRecord*& list, PoolRecord* pool, void* raw,
                                                    size_t size) {
  --pool->liveCount;
  pool->requestedBytes -= size;
  pool->heap->Free(raw);
  if (pool->liveCount != 0) return;
  // An empty pool goes back to the system at once.
  {
    OptionalLock lock(m_Mutex, !m_UseLocking);
    Unlink(list, pool);
  }
  RemoveReservedBytes(pool->memorySize);
  LLAlloc::Free(pool->memory);
  LLAlloc::Free(pool);
}

template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::ReleaseLarge(const void* raw) {
  OptionalLock lock(m_Mutex, !m_UseLocking);
  for (LargeAllocation** link = &m_LargeAllocations; *link != nullptr; link = &(*link)->next) {
    LargeAllocation* large = *link;
    if (large->raw != raw) continue;
    *link = large->next;
    RemoveReservedBytes(large->size);
    LLAlloc::Free(large->raw);
    LLAlloc::Free(large);
    return true;
  }
  return false;
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::Reallocate(void* pointer, size_t size, int alignment) {
  if (pointer == nullptr) return Allocate(size, alignment);
  const size_t rawSize = AllocationHeader::RawBlockSize(size, alignment);
  if (rawSize == 0) return nullptr;
  const size_t oldSize = AllocationHeader::GetSize(pointer);
  {
    OptionalLock lock(m_Mutex, m_UseLocking);
    const size_t oldPad = AllocationHeader::GetPad(pointer);
    PoolRecord** list = nullptr;
    PoolRecord* pool = FindPool(AllocationHeader::GetRaw(pointer), list);
    const size_t resized = AllocationHeader::ResizedRawBlockSize(rawSize, oldPad, oldSize, size);
    char* raw = pool != nullptr
                    ? static_cast<char*>(pool->heap->Realloc(AllocationHeader::GetRaw(pointer), resized))
                    : nullptr;
    if (raw != nullptr) {
      const size_t pad = AllocationHeader::PadFor(raw, alignment);
      if (pad != oldPad) {
        std::memmove(raw + pad + AllocationHeader::kWordBytes, raw + oldPad + AllocationHeader::kWordBytes,
                     std::min(oldSize, size));
      }
      pool->requestedBytes += size - oldSize;
      ResizeBlock(oldSize, size);
      return AllocationHeader::WriteWithPad(raw, pad, size);
    }
  }
  // A large block, or the pool has no room: move it.
  void* moved = Allocate(size, alignment);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, pointer, std::min(oldSize, size));
  Deallocate(pointer);
  return moved;
}

template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::Contains(const void* pointer) {
  OptionalLock lock(m_Mutex, m_UseLocking || !CurrentThread::IsMainThread());
  PoolRecord** list = nullptr;
  if (FindPool(pointer, list) != nullptr) return true;
  for (const LargeAllocation* large = m_LargeAllocations; large != nullptr; large = large->next)
    if (large->user == pointer) return true;
  return false;
}

template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolRecord* DynamicHeapAllocator<LLAlloc>::FindPool(
    const void* pointer, PoolRecord**& list) {
  const char* address = static_cast<const char*>(pointer);
  for (PoolRecord** candidate : {&m_SmallPools, &m_LargePools}) {
    PoolRecord* pool = *candidate;
    if (pool == nullptr) continue;
    do {
      if (address >= pool->memory && address < pool->memory + pool->memorySize) {
        list = candidate;
        return pool;
      }
      pool = pool->next;
    } while (pool != *candidate);
  }
  return nullptr;
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::LinkFront(PoolRecord*& list, PoolRecord* pool) {
  if (list == nullptr) {
    pool->next = pool->previous = pool;
  } else {
    pool->next = list;
    pool->previous = list->previous;
    list->previous->next = pool;
    list->previous = pool;
  }
  list = pool;
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::Unlink(PoolRecord*& list, PoolRecord* pool) {
  if (pool->next == pool) {
    list = nullptr;
    return;
  }
  pool->previous->next = pool->next;
  pool->next->previous = pool->previous;
  if (list == pool) list = pool->next;
}

template <class LLAlloc>
size_t DynamicHeapAllocator<LLAlloc>::GetPtrSize(const void* pointer) {
  return AllocationHeader::GetSize(pointer);
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::CountFreeBlocksBySize(uint32_t* buckets, int bucketCount) {
  std::fill(buckets, buckets + bucketCount, 0u);
  CountBlocks(buckets, bucketCount, false);
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::CountUsedBlocksBySize(uint32_t* buckets, int bucketCount) {
  CountBlocks(buckets, bucketCount, true);
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::CountBlocks(uint32_t* buckets, int bucketCount, bool used) {
  if (bucketCount <= 0) return;
  Mutex::AutoLock lock(m_Mutex);
  for (PoolRecord* list : {m_SmallPools, m_LargePools}) {
    if (list == nullptr) continue;
    const PoolRecord* pool = list;
    do {
      pool->heap->WalkBlocks([&](size_t blockSize, bool blockUsed) {
        if (blockUsed != used) return;
        const int log2 = 63 - __builtin_clzll(blockSize);
        ++buckets[std::min(log2, bucketCount - 1)];
      });
      pool = pool->next;
    } while (pool != list);
  }
}
