#pragma once

#include <cstddef>

#include "Runtime/Core/Memory/MemoryLabels.h"

class BaseAllocator;

// Maps every memory label to one allocator. PLACEHOLDER: the routing, allocators and global new/delete
// are being built; until then requests go to the system allocator.
class MemoryManager {
 public:
  void* Allocate(size_t size, int alignment, MemLabel label, int options, const char* file, int line);
  void Deallocate(void* pointer, MemLabel label);
  void* Reallocate(void* pointer, size_t size, int alignment, MemLabel label, int options, const char* file,
                   int line);

  void ThreadInitialize(int stackSize = 0);
  void ThreadCleanup();
  void FrameMaintenance(bool cleanup);
  void SetTempBlockSizeForThread(int size);

  static void StaticInitialize();
  static void StaticDestroy();
};

MemoryManager& GetMemoryManager();
