#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Tests/Support/LogCapture.h"

// More than any system can give: requests of this size fail without harm.
inline constexpr size_t kImpossibleSize = size_t{1} << 50;

// Fills a block with a pattern derived from seed, and checks it.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): test helper
inline void FillPattern(void* block, size_t size, uint8_t seed) {
  auto* bytes = static_cast<uint8_t*>(block);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<uint8_t>(seed + i * 7);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): test helper
inline bool HasPattern(const void* block, size_t size, uint8_t seed) {
  const auto* bytes = static_cast<const uint8_t*>(block);
  for (size_t i = 0; i < size; ++i)
    if (bytes[i] != static_cast<uint8_t>(seed + i * 7)) return false;
  return true;
}

inline bool IsAligned(const void* pointer, size_t alignment) {
  return reinterpret_cast<uintptr_t>(pointer) % alignment == 0;
}

// A memory manager of the test's own, started on the main thread as the engine starts the process-wide
// one and shut down when it goes. Starting it reports a second temporary allocator while the process-wide
// one exists; that report is swallowed here.
class StartedMemoryManager {
 public:
  StartedMemoryManager() {
    LogCapture quiet;
    manager.ThreadInitialize(0);
  }
  ~StartedMemoryManager() { manager.ThreadCleanup(); }
  StartedMemoryManager(const StartedMemoryManager&) = delete;
  StartedMemoryManager& operator=(const StartedMemoryManager&) = delete;

  MemoryManager manager;
};
