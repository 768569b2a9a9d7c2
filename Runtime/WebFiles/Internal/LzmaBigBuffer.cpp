#include "Runtime/WebFiles/Internal/LzmaBigBuffer.h"

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"

namespace {

struct BigBuffer {
  Mutex mutex;
  void* buffer = nullptr;
  bool lent = false;
  // Set by the shutdown release while the buffer is lent: the borrower frees it when it gives it back.
  bool freeOnReturn = false;
};

BigBuffer& GetBigBuffer() {
  static BigBuffer bigBuffer;
  return bigBuffer;
}

void* AllocateFileMemory(size_t size) {
  return ORVEX_MALLOC_NULL(kMemFile, size);
}

struct RegisterLzmaBigBuffer {
  RegisterLzmaBigBuffer() {
    GetBigBuffer();
    RegisterRuntimeInitializeAndCleanup(nullptr, &ReleaseLzmaBigBuffer, 0);
  }
} g_RegisterLzmaBigBuffer;

}  // namespace

void* LzmaBigBufferAlloc(size_t size) {
  if (size == kLzmaBigBufferSize) {
    BigBuffer& big = GetBigBuffer();
    Mutex::AutoLock lock(big.mutex);
    if (!big.lent) {
      if (big.buffer == nullptr) big.buffer = AllocateFileMemory(size);
      big.lent = big.buffer != nullptr;
      return big.buffer;
    }
  }
  return AllocateFileMemory(size);
}

void LzmaBigBufferFree(void* pointer) {
  if (pointer == nullptr) return;
  BigBuffer& big = GetBigBuffer();
  {
    Mutex::AutoLock lock(big.mutex);
    if (pointer == big.buffer) {
      big.lent = false;
      if (!big.freeOnReturn) return;
      big.buffer = nullptr;
      big.freeOnReturn = false;
    }
  }
  ORVEX_FREE(kMemFile, pointer);
}

void ReleaseLzmaBigBuffer() {
  BigBuffer& big = GetBigBuffer();
  Mutex::AutoLock lock(big.mutex);
  if (big.buffer == nullptr) return;
  if (big.lent) {
    big.freeOnReturn = true;
    return;
  }
  ORVEX_FREE(kMemFile, big.buffer);
  big.buffer = nullptr;
}
