#pragma once

#include <cstddef>
#include <cstdint>

// A two-level segregated fit heap over one caller-supplied memory block (a pool). Free blocks sit in
// size-class lists: the first level splits sizes by powers of two, the second splits each power into 32
// equal ranges, and two bitmaps find a non-empty list at least as large as a request in constant time.
// Neighbouring free blocks are merged at once, using boundary tags. Block sizes and links are 8 bytes
// granular; sizes below 256 bytes map linearly onto the first level's lists.
// The heap object (the control structure) lives at the start of the pool. Not thread-safe: the owner
// serialises calls.
class TlsfHeap {
 public:
  static constexpr size_t kGranularity = 8;

  // Smallest and largest pool that Create accepts.
  static size_t MinPoolBytes();
  static size_t MaxPoolBytes();

  // Builds a heap in memory (8-byte aligned) of the given size. Out of range sizes print
  // "tlsf_create: Pool size must be between %u and %u bytes.\n" to the console and give null.
  static TlsfHeap* Create(void* memory, size_t bytes);

  // Null when no free block is large enough.
  void* Malloc(size_t size);
  void Free(void* pointer);
  // Grows or shrinks in place when the neighbour allows, else moves within this heap; null keeps the
  // block as it was.
  void* Realloc(void* pointer, size_t size);

  // The usable size of an allocated block (at least what was asked).
  static size_t BlockSize(const void* pointer);

  // Calls visit(blockSize, used) for every block of the pool, in address order.
  template <class Visitor>
  void WalkBlocks(Visitor&& visit) const {
    for (const Block* block = FirstBlock(); !IsSentinel(block); block = NextBlock(block))
      visit(SizeOf(block), !IsFree(block));
  }

  TlsfHeap(const TlsfHeap&) = delete;
  TlsfHeap& operator=(const TlsfHeap&) = delete;

  // Shapes known only to the implementation file.
  struct Block;
  struct ListIndex {
    int first;
    int second;
  };
  static constexpr int kSecondLevelCount = 32;
  static constexpr int kFirstLevelCount = 24;

 private:
  TlsfHeap() = default;
  void Insert(Block* block);
  void Remove(Block* block);
  Block* FindFree(size_t size) const;
  void SplitTail(Block* block, size_t size);
  void AbsorbNext(Block* block);

  const Block* FirstBlock() const;
  static const Block* NextBlock(const Block* block);
  static size_t SizeOf(const Block* block);
  static bool IsFree(const Block* block);
  static bool IsSentinel(const Block* block);

  uint32_t m_FirstLevelMap = 0;
  uint32_t m_SecondLevelMaps[kFirstLevelCount] = {};
  Block* m_Heads[kFirstLevelCount][kSecondLevelCount] = {};
};
