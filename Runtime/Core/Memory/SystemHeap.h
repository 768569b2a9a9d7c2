#pragma once

#include <cstddef>

// The system allocator under the label heaps, their page tables and the operator new allocator. On Linux
// the engine prefers mimalloc: the object churn of a match frees and remakes the same blocks every frame,
// and with the C library's bins and 4 KiB pages that traffic, not the engine's own work, was most of the
// cost. mimalloc is loaded privately (its own malloc must not replace the C library's for the rest of the
// process), with large OS pages and without handing freed pages back to the system between frames.
// Sanitizer builds, and machines without mimalloc, keep the C library's allocator.
struct SystemHeap {
  void* (*allocate)(size_t size);
  void* (*allocateAligned)(size_t size, size_t alignment);  // alignment: a power of two
  void* (*reallocate)(void* pointer, size_t size);
  void (*free)(void* pointer);
  size_t (*usableSize)(const void* pointer);
  const char* name;
};

namespace MemoryInternal {
extern SystemHeap g_SystemHeap;
}

// The heap in use: the C library's until UseBestSystemHeap has run. Inline: every heap block goes through it.
inline const SystemHeap& GetSystemHeap() {
  return MemoryInternal::g_SystemHeap;
}

// Called by the memory manager before it makes its first heap, on the one thread that makes it. Switching
// later would hand blocks to an allocator that never gave them out, so later calls change nothing.
void UseBestSystemHeap();
