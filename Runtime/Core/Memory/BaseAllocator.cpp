#include "Runtime/Core/Memory/BaseAllocator.h"

void* BaseAllocator::Reallocate(void* /*pointer*/, size_t /*size*/, int /*alignment*/) {
  return nullptr;
}
