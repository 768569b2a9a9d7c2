#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Memory/SystemHeap.h"

namespace {
// Up to this alignment the system's plain malloc is enough.
constexpr int kMallocAlignment = 4;
}  // namespace

void* IphoneNewLabelAllocator::Allocate(size_t size, int alignment) {
  const SystemHeap& heap = GetSystemHeap();
  void* pointer = alignment > kMallocAlignment ? heap.allocateAligned(size, static_cast<size_t>(alignment))
                                               : heap.allocate(size);
  if (pointer == nullptr || Record(pointer)) return pointer;
  heap.free(pointer);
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
  void* moved = GetSystemHeap().reallocate(pointer, size == 0 ? 1 : size);
  if (moved == nullptr) {
    Record(pointer);
    return nullptr;
  }
  if (Record(moved)) return moved;
  GetSystemHeap().free(moved);  // only when the page table itself cannot grow
  return nullptr;
}

void IphoneNewLabelAllocator::Deallocate(void* pointer) {
  if (pointer == nullptr) return;
  Forget(pointer);
  GetSystemHeap().free(pointer);
}

bool IphoneNewLabelAllocator::TryDeallocate(void* pointer) {
  if (!Forget(pointer)) return false;
  GetSystemHeap().free(pointer);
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
  return GetSystemHeap().usableSize(pointer);
}

bool IphoneNewLabelAllocator::Record(const void* pointer) {
  SpinLock::AutoLock lock(m_Lock);
  return m_Blocks.Insert(pointer);
}

bool IphoneNewLabelAllocator::Forget(const void* pointer) {
  SpinLock::AutoLock lock(m_Lock);
  return m_Blocks.Erase(pointer);
}
