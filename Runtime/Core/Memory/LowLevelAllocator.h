#pragma once

#include <cstddef>

// The system-allocator layer under the label heaps. Every block is a system block 16 bytes longer than
// asked: its first word records the requested size and the caller gets the address 16 bytes in, so the
// system's 16-byte alignment holds. Requests whose size overflows give null.
struct LowLevelAllocator {
  static constexpr size_t kHeaderBytes = 16;

  static void* Malloc(size_t size);
  static void* Calloc(size_t count, size_t size);
  // Null keeps the old block; a null pointer makes it Malloc.
  static void* Realloc(void* pointer, size_t size);
  static void Free(void* pointer);
  static size_t GetSize(const void* pointer);
};
