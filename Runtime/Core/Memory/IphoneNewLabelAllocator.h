#pragma once

#include "Runtime/Core/Memory/AllocationPageTable.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/SpinLock.h"

// A thin layer over the system allocator for the global operator new ("IOS new_delete"). It keeps no
// statistics. Its blocks are plain system blocks; a page table of their starts answers Contains, so the
// owner search can hand it any pointer without the system allocator being asked about memory it never
// gave out. Also the fallback heap of system-allocator builds, where sanitizers must see every block.
class IphoneNewLabelAllocator final : public BaseAllocator {
 public:
  explicit IphoneNewLabelAllocator(const char* name) : BaseAllocator(name) {}

  void* Allocate(size_t size, int alignment) override;
  void* Reallocate(void* pointer, size_t size, int alignment) override;
  void Deallocate(void* pointer) override;
  bool Contains(const void* pointer) override;
  bool TryDeallocate(void* pointer) override;
  // The usable size the system reports for one of this allocator's blocks; 0 for any other pointer.
  size_t GetPtrSize(const void* pointer) override;
  size_t GetUsableSize(const void* pointer);

 private:
  // False when the page table cannot record the block.
  bool Record(const void* pointer);
  // False when the block was not recorded.
  bool Forget(const void* pointer);

  SpinLock m_Lock;  // the system allocator locks itself
  AllocationPageTable m_Blocks ORVEX_GUARDED_BY(m_Lock);
};
