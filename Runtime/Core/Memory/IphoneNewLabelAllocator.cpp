#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
// Up to this alignment the system's plain malloc is enough.
constexpr int kMallocAlignment = 4;

void* AlignedSystemBlock(size_t size, int alignment) {
  void* pointer = nullptr;
  return posix_memalign(&pointer, static_cast<size_t>(alignment), size) == 0 ? pointer : nullptr;
}
}  // namespace

void* IphoneNewLabelAllocator::Allocate(size_t size, int alignment) {
  void* pointer = alignment > kMallocAlignment ? AlignedSystemBlock(size, alignment) : std::malloc(size);
  if (pointer == nullptr || Record(pointer)) return pointer;
  std::free(pointer);
  return nullptr;
}

void* IphoneNewLabelAllocator::Reallocate(void* pointer, size_t size, int alignment) {
  if (pointer == nullptr) return Allocate(size, alignment);
  if (alignment > kMallocAlignment) {
    void* moved = Allocate(size, alignment);
    if (moved == nullptr) return nullptr;
    std::memcpy(moved, pointer, std::min(size, GetUsableSize(pointer)));
    Deallocate(pointer);
    return moved;
  }
  // Forgotten first: once the system has released the old address, another thread may get it back.
  Forget(pointer);
  // A zero size would let the system free the block and answer null, which reads as a failed resize
  // while the caller still holds the block: keep a minimal block instead.
  void* moved = std::realloc(pointer, size == 0 ? 1 : size);
  if (moved == nullptr) {
    Record(pointer);
    return nullptr;
  }
  if (Record(moved)) return moved;
  std::free(moved);  // only when the page table itself cannot grow
  return nullptr;
}

void IphoneNewLabelAllocator::Deallocate(void* pointer) {
  if (pointer == nullptr) return;
  Forget(pointer);
  std::free(pointer);
}

bool IphoneNewLabelAllocator::TryDeallocate(void* pointer) {
  if (!Forget(pointer)) return false;
  std::free(pointer);
  return true;
}

bool IphoneNewLabelAllocator::Contains(const void* pointer) {
  SpinLock::AutoLock lock(m_Lock);
  return m_Blocks.Contains(pointer);
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* pointer) {
  return GetUsableSize(pointer);
}

size_t IphoneNewLabelAllocator::GetUsableSize(const void* pointer) {
  if (pointer == nullptr || !Contains(pointer)) return 0;
  return malloc_usable_size(const_cast<void*>(pointer));
}

bool IphoneNewLabelAllocator::Record(const void* pointer) {
  SpinLock::AutoLock lock(m_Lock);
  return m_Blocks.Insert(pointer);
}

bool IphoneNewLabelAllocator::Forget(const void* pointer) {
  SpinLock::AutoLock lock(m_Lock);
  return m_Blocks.Erase(pointer);
}
