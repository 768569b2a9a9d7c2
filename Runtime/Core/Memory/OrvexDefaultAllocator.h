#pragma once

#include "Runtime/Core/Memory/AllocationPageTable.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/SpinLock.h"

struct LowLevelAllocator;

// The general heap behind most labels: each block is a low-level system block with a small header in
// front, and a page table records every live block's start so that ownership tests never search.
template <class LLAlloc>
class OrvexDefaultAllocator final : public BaseAllocator {
 public:
  // The per-block cost the statistics count (an estimate of the header, not a measurement).
  static constexpr size_t kBookkeepingPerBlock = 19;

  explicit OrvexDefaultAllocator(const char* name) : BaseAllocator(name, kBookkeepingPerBlock) {}

  void* Allocate(size_t size, int alignment) override;
  void* Reallocate(void* pointer, size_t size, int alignment) override;
  void Deallocate(void* pointer) override;
  bool Contains(const void* pointer) override;
  bool TryDeallocate(void* pointer) override;
  size_t GetPtrSize(const void* pointer) override;
  void* GetAllocationRoot(const void* pointer) override { return const_cast<void*>(pointer); }
  // Every live block reserves its size plus the estimate, so the figure follows from the other two.
  size_t GetReservedBytes() const override {
    return GetUsedBytes() + GetLiveBlockCount() * kBookkeepingPerBlock;
  }

 protected:
  // The table's byte count is atomic, so the statistics read it without taking the lock.
  size_t GetTableBytes() const override ORVEX_NO_THREAD_SAFETY_ANALYSIS { return m_PageTable.GetBytes(); }

 private:
  SpinLock m_Lock;  // guards the statistics too; the system allocator locks itself
  AllocationPageTable m_PageTable ORVEX_GUARDED_BY(m_Lock);
};

extern template class OrvexDefaultAllocator<LowLevelAllocator>;
