#pragma once

#include <pthread.h>

#include <cstdint>

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/ThreadStackCache.h"
#include "Runtime/Core/Threads/Mutex.h"

class MemoryManager;

// Serves each thread from that thread's own stack allocator, found through a thread-specific slot. Stacks
// of live threads are also listed in a table, so that the statistics can sum over them.
template <class Stack>
class TLSAllocator final : public BaseAllocator {
 public:
  static constexpr int kMaxThreads = 128;

  // manager: the memory manager whose "Manager" label the stacks' objects were allocated under.
  TLSAllocator(const char* name, MemoryManager& manager);
  ~TLSAllocator() override;

  // Makes the stack (a Stack, allocated under the "Manager" label) the calling thread's, taking it over. A
  // thread that already has a stack keeps it, and the one handed over is released.
  void ThreadInitialize(BaseAllocator* stack) override;
  // Destroys the calling thread's stack and frees its object.
  void ThreadCleanup() override;

  void* Allocate(size_t size, int alignment) override {
    Stack* stack = GetThreadStack();
    return stack != nullptr ? stack->Allocate(size, alignment) : nullptr;
  }
  void* Reallocate(void* pointer, size_t size, int alignment) override;
  void Deallocate(void* pointer) override;
  // Releases the block when the calling thread's stack owns it (its last allocation, inside its block
  // while it holds something, or one of its overflow blocks); false otherwise.
  bool TryDeallocate(void* pointer) override {
    Stack* stack = GetThreadStack();
    if (stack == nullptr || !stack->Contains(pointer)) return false;
    stack->Deallocate(pointer);
    return true;
  }
  bool Contains(const void* pointer) override {
    Stack* stack = GetThreadStack();
    return stack != nullptr && stack->Contains(pointer);
  }
  bool IsActiveForThread() const override { return GetThreadStack() != nullptr; }
  size_t GetPtrSize(const void* pointer) override;

  size_t GetUsedBytes() const override;
  size_t GetUsedBytesWithOverhead() const override;
  size_t GetReservedBytes() const override;

  // The calling thread's stack, or null.
  Stack* GetThreadStack() const {
    if (TLSAllocatorCache::t_Serial == m_Serial) return static_cast<Stack*>(TLSAllocatorCache::t_Stack);
    return LookUpThreadStack();
  }
  // Names this instance in the threads' caches; never 0.
  uint64_t GetSerial() const { return m_Serial; }
  // The calling thread's stack of the instance with this serial when the thread's cache holds that
  // instance; null otherwise, also when the stack exists but another instance was looked up since.
  static Stack* CachedThreadStack(uint64_t serial) {
    return TLSAllocatorCache::t_Serial == serial ? static_cast<Stack*>(TLSAllocatorCache::t_Stack) : nullptr;
  }

 private:
  template <class Measure>
  size_t SumOverStacks(Measure measure) const;
  // Destroys a stack and frees its object.
  void Release(Stack* stack);
  void SetThreadStack(Stack* stack);
  Stack* LookUpThreadStack() const;

  // Each instance has a slot of its own, so a second instance cannot take over the first one's stacks.
  pthread_key_t m_Slot;
  // Names this instance in each thread's one-entry cache of its slot; never reused, unlike an address.
  uint64_t m_Serial;
  // The stacks of live threads. Changed as threads start and end, read by the statistics; both under the
  // lock, so a sum never reads a stack its thread is destroying.
  mutable Mutex m_TableMutex;
  Stack* m_Stacks[kMaxThreads] ORVEX_GUARDED_BY(m_TableMutex) = {};
  MemoryManager& m_Manager;
};

class StackAllocator;
extern template class TLSAllocator<StackAllocator>;
