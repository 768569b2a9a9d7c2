#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Memory/MemoryMacros.h"

namespace {
const char* const kLabelNames[] = {
#define ORVEX_LABEL_NAME(name) #name,
    ORVEX_MEMORY_LABELS(ORVEX_LABEL_NAME)
#undef ORVEX_LABEL_NAME
};
}  // namespace

const char* GetMemLabelName(MemLabel label) {
  return label >= 0 && label < kMemLabelCount ? kLabelNames[label] : "Custom";
}

MemoryManager& GetMemoryManager() {
  static MemoryManager manager;
  return manager;
}

void* MemoryManager::Allocate(size_t size, int alignment, MemLabel, int, const char*, int) {
  void* result = nullptr;
  const size_t rounded = static_cast<size_t>(((alignment - 1) | 15) + 1);
  return posix_memalign(&result, rounded, size == 0 ? 1 : size) == 0 ? result : nullptr;
}

void MemoryManager::Deallocate(void* pointer, MemLabel) { free(pointer); }

void* MemoryManager::Reallocate(void* pointer, size_t size, int alignment, MemLabel label, int options,
                                const char* file, int line) {
  if (pointer == nullptr) return Allocate(size, alignment, label, options, file, line);
  return realloc(pointer, size);
}

void MemoryManager::ThreadInitialize(int) {}
void MemoryManager::ThreadCleanup() {}
void MemoryManager::FrameMaintenance(bool) {}
void MemoryManager::SetTempBlockSizeForThread(int) {}
void MemoryManager::StaticInitialize() { GetMemoryManager().ThreadInitialize(0); }
void MemoryManager::StaticDestroy() { GetMemoryManager().ThreadCleanup(); }

void* MallocInternal(size_t size, MemLabel label, int alignment, const char* file, int line) {
  return GetMemoryManager().Allocate(size, alignment, label, 0, file, line);
}
void* MallocInternalWithOptions(size_t size, int alignment, MemLabel label, int options, const char* file,
                                int line) {
  return GetMemoryManager().Allocate(size, alignment, label, options, file, line);
}
void* ReallocInternal(void* pointer, size_t size, int alignment, MemLabel label, int options, const char* file,
                      int line) {
  return GetMemoryManager().Reallocate(pointer, size, alignment, label, options, file, line);
}
void FreeAllocInternal(void* pointer, MemLabel label) { GetMemoryManager().Deallocate(pointer, label); }
void FreeTempMemory(void* pointer) { GetMemoryManager().Deallocate(pointer, kMemTempAlloc); }
