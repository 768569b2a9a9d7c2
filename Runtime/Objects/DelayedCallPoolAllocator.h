#pragma once

#include <cstddef>
#include <mutex>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Utilities/MemoryPool.h"

// Delayed calls come and go every frame: the nodes of their map come from one fixed-size pool instead of
// the general allocator. The pool is made on first use (once, even when two threads race to it) and handed
// to the process-wide pool list, which destroys it at shutdown.
template <class T>
struct DelayedCallPoolAllocator {
  using value_type = T;
  static constexpr int kBubbleSize = 32768;

  DelayedCallPoolAllocator() = default;
  template <class U>
  DelayedCallPoolAllocator(const DelayedCallPoolAllocator<U>&) {}

  // One pool per node type; a map only ever allocates nodes of one type, one at a time.
  static MemoryPool& Pool() {
    static std::once_flag created;
    static MemoryPool* pool = nullptr;
    std::call_once(created, [] {
      pool = new MemoryPool(false, "mempoolalloc", static_cast<int>(sizeof(T)), kBubbleSize, kMemPoolAlloc);
      MemoryPool::RegisterPool(pool);
    });
    return *pool;
  }

  T* allocate(size_t count) {
    if (count == 1) {
      void* node = Pool().Allocate(sizeof(T));
      ORVEX_ASSERT(node != nullptr);  // the pool only fails when memory is exhausted
      return static_cast<T*>(node);
    }
    return static_cast<T*>(ORVEX_MALLOC(kMemPoolAlloc, count * sizeof(T)));
  }
  void deallocate(T* pointer, size_t count) {
    if (count == 1)
      Pool().Deallocate(pointer);
    else
      ORVEX_FREE(kMemPoolAlloc, pointer);
  }

  template <class U>
  bool operator==(const DelayedCallPoolAllocator<U>&) const {
    return true;
  }
};
