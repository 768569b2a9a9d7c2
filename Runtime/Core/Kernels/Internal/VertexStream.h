#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Log/Log.h"

// Reading the packed and strided vertex streams the kernels walk.
namespace KernelsInternal {

// Unaligned, alias-safe scalar reads.
inline float LoadFloat(const void* source) {
  float value;
  std::memcpy(&value, source, sizeof(value));
  return value;
}
inline int32_t LoadInt32(const void* source) {
  int32_t value;
  std::memcpy(&value, source, sizeof(value));
  return value;
}

// A cache hint only: it never faults, so the address may lie past the end of the data. Computed as an integer
// because pointer arithmetic past the end of an array is undefined.
inline void Prefetch(const void* base, uintptr_t bytesAhead) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(base) + bytesAhead;
  __builtin_prefetch(reinterpret_cast<const void*>(address));  // NOLINT(performance-no-int-to-ptr)
}

// How many records start in [begin, end): the kernels walk "from begin until end" one stride at a time.
// An empty or reversed range has none.
inline size_t RecordCount(const void* begin, const void* end, int stride) {
  const uintptr_t first = reinterpret_cast<uintptr_t>(begin);
  const uintptr_t last = reinterpret_cast<uintptr_t>(end);
  if (last <= first) return 0;
  ORVEX_ASSERT(stride > 0);  // a caller bug: the walk would never reach the end
  const uintptr_t step = static_cast<uintptr_t>(stride);
  return (last - first + step - 1) / step;
}

}  // namespace KernelsInternal
