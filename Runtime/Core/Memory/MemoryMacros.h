#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "Runtime/Core/Memory/MemoryLabels.h"

#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/ThreadStackCache.h"

// The entry points every engine allocation goes through. A temporary block that fits the calling thread's
// stack is served inline (a function's scratch memory should cost a few instructions); everything else,
// the first request of a thread included, takes the general routes out of line.
void* MallocInternalWithOptions(size_t size, int alignment, MemLabel label, int options, const char* file,
                                int line);
void* ReallocInternal(void* pointer, size_t size, int alignment, MemLabel label, int options,
                      const char* file, int line);
// The general route of FreeAllocInternal.
void FreeAllocInternalByLabel(void* pointer, MemLabel label);

namespace TempMemoryRoute {
// The calling thread's stack of the process-wide manager's temporary allocator, when the thread's cache
// names it; else null (the general routes then find the stack, if there is one).
inline StackAllocator* CachedThreadStack() {
  const uint64_t serial = TLSAllocatorCache::g_ProcessTempSerial.load(std::memory_order_relaxed);
  if (serial == 0 || TLSAllocatorCache::t_Serial != serial) return nullptr;
  return static_cast<StackAllocator*>(TLSAllocatorCache::t_Stack);
}
}  // namespace TempMemoryRoute

inline void* MallocInternal(size_t size, MemLabel label, int alignment, const char* file, int line) {
  // Alignments up to the default one all round to it; larger ones take the general route.
  if (label == kMemTempAlloc && alignment >= 1 && alignment <= kDefaultMemoryAlignment) {
    if (StackAllocator* stack = TempMemoryRoute::CachedThreadStack()) {
      if (void* pointer = stack->AllocateInBlock(size, kDefaultMemoryAlignment)) return pointer;
    }
  }
  return MallocInternalWithOptions(size, alignment, label, 0, file, line);
}

inline void FreeAllocInternal(void* pointer, MemLabel label) {
  // Containers without storage free null on every destruction: several times per game object.
  if (pointer == nullptr) return;
  if (label == kMemTempAlloc) {
    StackAllocator* stack = TempMemoryRoute::CachedThreadStack();
    if (stack != nullptr && stack->IsLast(pointer)) {
      stack->Deallocate(pointer);
      return;
    }
  }
  FreeAllocInternalByLabel(pointer, label);
}

inline void FreeTempMemory(void* pointer) {
  FreeAllocInternal(pointer, kMemTempAlloc);
}

#define ORVEX_MALLOC(label, size) MallocInternal((size), (label), kDefaultMemoryAlignment, __FILE__, __LINE__)
#define ORVEX_MALLOC_ALIGNED(label, size, alignment) \
  MallocInternal((size), (label), (alignment), __FILE__, __LINE__)
#define ORVEX_MALLOC_NULL(label, size)                                \
  MallocInternalWithOptions((size), kDefaultMemoryAlignment, (label), \
                            kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__)
#define ORVEX_REALLOC(label, pointer, size) \
  ReallocInternal((pointer), (size), kDefaultMemoryAlignment, (label), 0, __FILE__, __LINE__)
#define ORVEX_FREE(label, pointer) FreeAllocInternal((pointer), (label))

// Constructs a T in memory of the given label; destroy it with DeleteWithLabel under any label.
template <class T, class... Args>
T* NewWithLabel(MemLabel label, const char* file, int line, Args&&... args) {
  void* memory = MallocInternal(sizeof(T), label, alignof(T) > 16 ? int(alignof(T)) : 16, file, line);
  if (memory == nullptr) return nullptr;
  return new (memory) T(std::forward<Args>(args)...);
}

template <class T>
void DeleteWithLabel(T* object, MemLabel label) {
  if (object == nullptr) return;
  object->~T();
  FreeAllocInternal(const_cast<void*>(static_cast<const void*>(object)), label);
}

#define ORVEX_NEW(T, label, ...) NewWithLabel<T>((label), __FILE__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define ORVEX_DELETE(object, label) DeleteWithLabel((object), (label))
