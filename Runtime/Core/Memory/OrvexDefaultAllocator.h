#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/Internal/AllocationPageTable.h"
#include "Runtime/Core/Memory/Internal/SpinLock.h"

struct LowLevelAllocator;

// The general heap behind most labels: each block is a low-level system block with a small header in
// front, and a page table records every live block's start so that ownership tests never search.
template <class LLAlloc>
class OrvexDefaultAllocator final : public BaseAllocator {
 public:
  // The per-block cost the statistics count (an estimate of the header, not a measurement).
  static constexpr size_t kBookkeepingPerBlock = 19;

  explicit OrvexDefaultAllocator(const char* name) : BaseAllocator(name) {}

  void* Allocate(size_t size, int alignment) override;
  void* Reallocate(void* pointer, size_t size, int alignment) override;
  void Deallocate(void* pointer) override;
  bool Contains(const void* pointer) override;
  size_t GetPtrSize(const void* pointer) override;
  void* GetAllocationRoot(const void* pointer) override { return const_cast<void*>(pointer); }

 private:
  // Both under m_Lock. Register fails (and changes nothing) when the page table cannot record the block.
  bool RegisterLocked(const void* pointer, size_t size);
  void UnregisterLocked(const void* pointer, size_t size);
  void SyncPageTableBytesLocked();

  AllocationPageTable m_PageTable;
  size_t m_PageTableBytes = 0;
  SpinLock m_Lock;  // guards the statistics and the page table; the system allocator locks itself
};

extern template class OrvexDefaultAllocator<LowLevelAllocator>;
