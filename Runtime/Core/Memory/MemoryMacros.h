#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "Runtime/Core/Memory/MemoryLabels.h"

// The entry points every engine allocation goes through. Cheap to include: no allocator types here.
void* MallocInternal(size_t size, MemLabel label, int alignment, const char* file, int line);
void* MallocInternalWithOptions(size_t size, int alignment, MemLabel label, int options, const char* file,
                                int line);
void* ReallocInternal(void* pointer, size_t size, int alignment, MemLabel label, int options,
                      const char* file, int line);
void FreeAllocInternal(void* pointer, MemLabel label);
void FreeTempMemory(void* pointer);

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
