#pragma once

#include <cstddef>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Utilities/MemoryPool.h"

namespace PersistenceInternal {

// Hands the single nodes of a standard container out of a fixed-size block pool owned by the container's
// owner, which also serialises access (the pools are not thread-safe). Anything larger than a block, or
// more than one element at a time, comes from the pool's label instead.
template <class T>
class PoolAllocator {
 public:
  using value_type = T;

  explicit PoolAllocator(MemoryPool& pool) : m_Pool(&pool) {}
  template <class U>
  PoolAllocator(const PoolAllocator<U>& other) : m_Pool(other.GetPool()) {}  // NOLINT: rebinding converts

  T* allocate(size_t count) {
    void* memory =
        FitsBlock(count) ? m_Pool->Allocate(sizeof(T)) : ORVEX_MALLOC(kMemPoolAlloc, count * sizeof(T));
    ORVEX_ASSERT(memory != nullptr);  // only an exhausted memory manager fails here
    return static_cast<T*>(memory);
  }
  void deallocate(T* pointer, size_t count) {
    if (FitsBlock(count))
      m_Pool->Deallocate(pointer);
    else
      ORVEX_FREE(kMemPoolAlloc, pointer);
  }

  MemoryPool* GetPool() const { return m_Pool; }
  template <class U>
  bool operator==(const PoolAllocator<U>& other) const {
    return m_Pool == other.GetPool();
  }

 private:
  bool FitsBlock(size_t count) const {
    return count == 1 && sizeof(T) <= static_cast<size_t>(m_Pool->GetBlockSize());
  }

  MemoryPool* m_Pool;
};

}  // namespace PersistenceInternal
