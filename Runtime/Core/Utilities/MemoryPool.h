#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabels.h"
#include "Runtime/Core/Memory/DynamicArray.h"

// A pool of fixed-size blocks carved out of larger allocations ("bubbles"), for places where many equal
// small objects come and go. Blocks are handed out last in, first out; they return to the system only when
// the whole pool is destroyed. The pool does not lock: its owner serialises access.
class MemoryPool {
 public:
  // threadSafe and name only tell the creator which pool this is; the pool itself ignores them.
  // A free block holds the link to the next free block, so blocks are at least a pointer wide.
  MemoryPool(bool threadSafe, const char* name, int blockSize, int bubbleSize,
             MemLabel label = kMemPoolAlloc);
  ~MemoryPool();
  MemoryPool(const MemoryPool&) = delete;
  MemoryPool& operator=(const MemoryPool&) = delete;

  // One block, or null (reported) when size exceeds the block size or no memory is left.
  void* Allocate(size_t size);
  void* Allocate() { return Allocate(m_BlockSize); }
  // Null is ignored.
  void Deallocate(void* block);
  // Frees every bubble; all blocks handed out become invalid.
  void DeallocateAll();

  // While false the pool never adds bubbles, so Allocate fails once the free list is empty.
  void SetAllocateAutomatically(bool allocate) { m_AllocateAutomatically = allocate; }

  int GetBlockSize() const { return m_BlockSize; }
  int GetBubbleSize() const { return m_BubbleSize; }
  int GetBlocksPerBubble() const { return m_BlocksPerBubble; }
  size_t GetBubbleCount() const { return m_Bubbles.size(); }

  // Hands the pool (created with new) to the process-wide list, which destroys it at runtime clean-up.
  static void RegisterPool(MemoryPool* pool);

 private:
  void AllocNewBubble();

  int m_BlockSize;
  int m_BubbleSize;
  int m_BlocksPerBubble;
  DynamicArray<void*> m_Bubbles;
  void* m_FreeHead = nullptr;
  bool m_AllocateAutomatically = true;
  MemLabel m_Label;
};

// Hands out small positive IDs, reusing freed ones first; 0 is never handed out. Fresh IDs come out as
// 1, 2, 3 and so on. Does not lock.
class IDAllocator {
 public:
  explicit IDAllocator(MemLabel label);

  // 0 when the memory manager could not grow the table.
  uint32_t Allocate();
  // id must have come from Allocate and not been freed since.
  void Free(uint32_t id);

 private:
  DynamicArray<uint32_t> m_NextFree;
  uint32_t m_FreeHead = 1;
};
