#pragma once

#include <cstdint>

// The keys under which the devices register their GPU memory with the memory statistics: the texture ID for
// textures, the GL name with a tag in its top bits for buffers.
inline constexpr uintptr_t kVertexBufferAllocationTag = 0xC0000000u;
inline constexpr uintptr_t kUniformBufferAllocationTag = 0xB0000000u;

inline const void* GfxAllocationKey(uintptr_t nameOrID, uintptr_t tag = 0) {
  // The statistics take an opaque key; these keys are numbers and are never dereferenced.
  return reinterpret_cast<const void*>(nameOrID | tag);  // NOLINT(performance-no-int-to-ptr)
}

inline const void* VertexBufferAllocationKey(uintptr_t buffer) {
  return GfxAllocationKey(buffer, kVertexBufferAllocationTag);
}
