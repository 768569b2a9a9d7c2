#include "Runtime/Core/Memory/OrvexDefaultAllocator.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Memory/Internal/AllocationHeader.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"

template <class LLAlloc>
void* OrvexDefaultAllocator<LLAlloc>::Allocate(size_t size, int alignment) {
  const size_t rawSize = AllocationHeader::RawBlockSize(size, alignment);
  if (rawSize == 0) return nullptr;
  void* raw = LLAlloc::Malloc(rawSize);
  if (raw == nullptr) return nullptr;  // the memory manager reports
  void* pointer = AllocationHeader::Write(raw, size, alignment);
  SpinLock::AutoLock lock(m_Lock);
  if (RegisterLocked(pointer, size)) return pointer;
  LLAlloc::Free(raw);
  return nullptr;
}

template <class LLAlloc>
void OrvexDefaultAllocator<LLAlloc>::Deallocate(void* pointer) {
  if (pointer == nullptr) return;
  {
    SpinLock::AutoLock lock(m_Lock);
    UnregisterLocked(pointer, AllocationHeader::GetSize(pointer));
  }
  LLAlloc::Free(AllocationHeader::GetRaw(pointer));
}

template <class LLAlloc>
void* OrvexDefaultAllocator<LLAlloc>::Reallocate(void* pointer, size_t size, int alignment) {
  if (pointer == nullptr) return Allocate(size, alignment);
  const size_t rawSize = AllocationHeader::RawBlockSize(size, alignment);
  if (rawSize == 0) return nullptr;
  const size_t oldSize = AllocationHeader::GetSize(pointer);
  const size_t oldPad = AllocationHeader::GetPad(pointer);
  void* oldRaw = AllocationHeader::GetRaw(pointer);

  SpinLock::AutoLock lock(m_Lock);
  UnregisterLocked(pointer, oldSize);
  char* raw = static_cast<char*>(
      LLAlloc::Realloc(oldRaw, AllocationHeader::ResizedRawBlockSize(rawSize, oldPad, oldSize, size)));
  if (raw == nullptr) {
    RegisterLocked(pointer, oldSize);  // the old block is untouched and was recorded a moment ago
    return nullptr;
  }
  const size_t pad = AllocationHeader::PadFor(raw, alignment);
  if (pad != oldPad) {
    std::memmove(raw + pad + AllocationHeader::kWordBytes, raw + oldPad + AllocationHeader::kWordBytes,
                 std::min(oldSize, size));
  }
  void* moved = AllocationHeader::WriteWithPad(raw, pad, size);
  if (RegisterLocked(moved, size)) return moved;
  LLAlloc::Free(raw);  // cannot be recorded: give it back rather than hand out an unowned block
  return nullptr;
}

template <class LLAlloc>
bool OrvexDefaultAllocator<LLAlloc>::Contains(const void* pointer) {
  SpinLock::AutoLock lock(m_Lock);
  return m_PageTable.Contains(pointer);
}

template <class LLAlloc>
size_t OrvexDefaultAllocator<LLAlloc>::GetPtrSize(const void* pointer) {
  return AllocationHeader::GetSize(pointer);
}

template <class LLAlloc>
bool OrvexDefaultAllocator<LLAlloc>::RegisterLocked(const void* pointer, size_t size) {
  const bool recorded = m_PageTable.Insert(pointer);
  SyncPageTableBytesLocked();
  if (!recorded) return false;
  RegisterBlock<kBookkeepingPerBlock>(size);
  AddReservedBytes(size + kBookkeepingPerBlock);
  return true;
}

template <class LLAlloc>
void OrvexDefaultAllocator<LLAlloc>::UnregisterLocked(const void* pointer, size_t size) {
  UnregisterBlock<kBookkeepingPerBlock>(size);
  RemoveReservedBytes(size + kBookkeepingPerBlock);
  m_PageTable.Erase(pointer);
  SyncPageTableBytesLocked();
}

template <class LLAlloc>
void OrvexDefaultAllocator<LLAlloc>::SyncPageTableBytesLocked() {
  const size_t bytes = m_PageTable.GetBytes();
  if (bytes == m_PageTableBytes) return;
  AddBookkeepingBytes(bytes - m_PageTableBytes);
  m_PageTableBytes = bytes;
}

template class OrvexDefaultAllocator<LowLevelAllocator>;
