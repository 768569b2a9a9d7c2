#pragma once

// Member definitions of OrvexDefaultAllocator, for the translation units that instantiate it.

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Memory/Internal/AllocationHeader.h"
#include "Runtime/Core/Memory/OrvexDefaultAllocator.h"

template <class LLAlloc>
void* OrvexDefaultAllocator<LLAlloc>::Allocate(size_t size, int alignment) {
  const size_t rawSize = AllocationHeader::RawBlockSize(size, alignment);
  if (rawSize == 0) return nullptr;
  void* raw = LLAlloc::Malloc(rawSize);
  if (raw == nullptr) return nullptr;  // the memory manager reports
  void* pointer = AllocationHeader::Write(raw, size, alignment);
  bool recorded;
  {
    SpinLock::AutoLock lock(m_Lock);
    recorded = m_PageTable.Insert(pointer);
    if (recorded) RegisterBlock(size);
  }
  if (recorded) return pointer;
  LLAlloc::Free(raw);  // the page table could not grow: an unrecorded block could never be freed
  return nullptr;
}

template <class LLAlloc>
void OrvexDefaultAllocator<LLAlloc>::Deallocate(void* pointer) {
  if (pointer == nullptr) return;
  const size_t size = AllocationHeader::GetSize(pointer);
  void* raw = AllocationHeader::GetRaw(pointer);
  {
    SpinLock::AutoLock lock(m_Lock);
    m_PageTable.Erase(pointer);
    UnregisterBlock(size);
  }
  LLAlloc::Free(raw);
}

template <class LLAlloc>
bool OrvexDefaultAllocator<LLAlloc>::TryDeallocate(void* pointer) {
  {
    SpinLock::AutoLock lock(m_Lock);
    if (!m_PageTable.Erase(pointer)) return false;
    // The header is read only now that the page table has vouched for the block.
    UnregisterBlock(AllocationHeader::GetSize(pointer));
  }
  LLAlloc::Free(AllocationHeader::GetRaw(pointer));
  return true;
}

template <class LLAlloc>
void* OrvexDefaultAllocator<LLAlloc>::Reallocate(void* pointer, size_t size, int alignment) {
  if (pointer == nullptr) return Allocate(size, alignment);
  const size_t rawSize = AllocationHeader::RawBlockSize(size, alignment);
  if (rawSize == 0) return nullptr;
  const size_t oldSize = AllocationHeader::GetSize(pointer);
  const size_t oldPad = AllocationHeader::GetPad(pointer);
  void* oldRaw = AllocationHeader::GetRaw(pointer);

  // The old record goes before the system resize: once the system has released the old address, another
  // thread may get it back and record its block there. The lock is not held across the system call, which
  // may take long (it copies); every other thread's request would spin meanwhile.
  {
    SpinLock::AutoLock lock(m_Lock);
    m_PageTable.Erase(pointer);
  }
  char* raw = static_cast<char*>(
      LLAlloc::Realloc(oldRaw, AllocationHeader::ResizedRawBlockSize(rawSize, oldPad, oldSize, size)));
  if (raw == nullptr) {
    // The old block is untouched and the caller keeps it: record it again. Should even that fail (the
    // table cannot grow by one leaf), the block is unowned and reported when it is freed.
    SpinLock::AutoLock lock(m_Lock);
    if (!m_PageTable.Insert(pointer)) UnregisterBlock(oldSize);
    return nullptr;
  }
  const size_t pad = AllocationHeader::PadFor(raw, alignment);
  if (pad != oldPad) {
    std::memmove(raw + pad + AllocationHeader::kWordBytes, raw + oldPad + AllocationHeader::kWordBytes,
                 std::min(oldSize, size));
  }
  void* moved = AllocationHeader::WriteWithPad(raw, pad, size);
  SpinLock::AutoLock lock(m_Lock);
  if (!m_PageTable.Insert(moved)) {
    UnregisterBlock(oldSize);
    LLAlloc::Free(raw);  // cannot be recorded: give it back rather than hand out an unowned block
    return nullptr;
  }
  ResizeBlock(oldSize, size);
  return moved;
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
