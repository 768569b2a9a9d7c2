#include "Runtime/Core/Memory/Internal/TlsfHeap.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Core/Log/Log.h"

// A block as it sits in the pool. previousPhysical belongs to the block before (its last word) and is
// valid only while that block is free; a used block costs just its size word. The free-list links
// overlay the payload of a free block.
struct TlsfHeap::Block {
  Block* previousPhysical;
  size_t sizeAndFlags;
  Block* nextFree;
  Block* previousFree;
};

namespace {

using Block = TlsfHeap::Block;

constexpr int kGranularityLog2 = 3;
constexpr int kSecondLevelLog2 = 5;
constexpr int kSecondLevelCount = 1 << kSecondLevelLog2;
// Below this size every second-level list holds one granule size.
constexpr int kLinearLog2 = kSecondLevelLog2 + kGranularityLog2;
constexpr size_t kLinearLimit = size_t{1} << kLinearLog2;
constexpr int kLargestClassLog2 = 30;
// First level 0 is the linear range; level i > 0 holds sizes [2^(i + 7), 2^(i + 8)).
constexpr int kFirstLevelCount = kLargestClassLog2 - kLinearLog2 + 2;

constexpr size_t kFreeBit = 1;
constexpr size_t kPreviousFreeBit = 2;
constexpr size_t kFlagMask = kFreeBit | kPreviousFreeBit;
constexpr size_t kPayloadOffset = offsetof(Block, nextFree);
constexpr size_t kUsedOverhead = sizeof(size_t);
constexpr size_t kMinBlockSize = sizeof(Block) - sizeof(Block*);
constexpr size_t kMaxTlsfBlockSize = size_t{1} << kLargestClassLog2;
// Pool bytes outside the payloads: the first block's two header words and the sentinel's size word.
constexpr size_t kPoolOverhead = 3 * sizeof(size_t);
constexpr size_t kControlBytes =
    (sizeof(TlsfHeap) + TlsfHeap::kGranularity - 1) & ~(TlsfHeap::kGranularity - 1);

static_assert(TlsfHeap::kGranularity == size_t{1} << kGranularityLog2);
static_assert(kPayloadOffset == 2 * sizeof(size_t));
static_assert(kMinBlockSize % TlsfHeap::kGranularity == 0);

size_t BlockSizeOf(const Block* block) {
  return block->sizeAndFlags & ~kFlagMask;
}
bool BlockIsFree(const Block* block) {
  return (block->sizeAndFlags & kFreeBit) != 0;
}
bool IsPreviousFree(const Block* block) {
  return (block->sizeAndFlags & kPreviousFreeBit) != 0;
}
void SetSize(Block* block, size_t size) {
  block->sizeAndFlags = size | (block->sizeAndFlags & kFlagMask);
}

void* PayloadOf(Block* block) {
  return reinterpret_cast<char*>(block) + kPayloadOffset;
}
Block* BlockOf(const void* payload) {
  return reinterpret_cast<Block*>(const_cast<char*>(static_cast<const char*>(payload)) - kPayloadOffset);
}
Block* NextPhysical(const Block* block) {
  return reinterpret_cast<Block*>(reinterpret_cast<char*>(const_cast<Block*>(block)) + kPayloadOffset +
                                  BlockSizeOf(block) - kUsedOverhead);
}

void MarkFree(Block* block) {
  block->sizeAndFlags |= kFreeBit;
  Block* next = NextPhysical(block);
  next->previousPhysical = block;
  next->sizeAndFlags |= kPreviousFreeBit;
}

void MarkUsed(Block* block) {
  block->sizeAndFlags &= ~kFreeBit;
  NextPhysical(block)->sizeAndFlags &= ~kPreviousFreeBit;
}

int FloorLog2(size_t value) {
  return 63 - __builtin_clzll(value);
}

size_t AdjustRequest(size_t size) {
  const size_t rounded = (size + TlsfHeap::kGranularity - 1) & ~(TlsfHeap::kGranularity - 1);
  return std::max(rounded, kMinBlockSize);
}

}  // namespace

static_assert(TlsfHeap::kFirstLevelCount == kFirstLevelCount &&
              TlsfHeap::kSecondLevelCount == kSecondLevelCount);

namespace {

TlsfHeap::ListIndex IndexForSize(size_t size) {
  if (size < kLinearLimit) return {0, static_cast<int>(size / (kLinearLimit / kSecondLevelCount))};
  const int log2 = FloorLog2(size);
  const int second = static_cast<int>(size >> (log2 - kSecondLevelLog2)) ^ kSecondLevelCount;
  return {log2 - kLinearLog2 + 1, second};
}

// The first list whose every block is at least this size: round up to the next list boundary.
TlsfHeap::ListIndex IndexForRequest(size_t size) {
  if (size >= kLinearLimit) size += (size_t{1} << (FloorLog2(size) - kSecondLevelLog2)) - 1;
  return IndexForSize(size);
}

}  // namespace

size_t TlsfHeap::MinPoolBytes() {
  return kControlBytes + kPoolOverhead + kMinBlockSize;
}
size_t TlsfHeap::MaxPoolBytes() {
  return kControlBytes + kPoolOverhead + kMaxTlsfBlockSize;
}

TlsfHeap* TlsfHeap::Create(void* memory, size_t bytes) {
  if (bytes < MinPoolBytes() || bytes > MaxPoolBytes()) {
    PrintfConsole("tlsf_create: Pool size must be between %u and %u bytes.\n",
                  static_cast<unsigned>(MinPoolBytes()), static_cast<unsigned>(MaxPoolBytes()));
    return nullptr;
  }
  TlsfHeap* heap = new (memory) TlsfHeap();
  const size_t payload = (bytes - kControlBytes - kPoolOverhead) & ~(kGranularity - 1);
  Block* first = reinterpret_cast<Block*>(static_cast<char*>(memory) + kControlBytes);
  first->sizeAndFlags = payload;          // what lies before it is the control structure: never free
  NextPhysical(first)->sizeAndFlags = 0;  // the sentinel: zero size and used, so merging stops there
  MarkFree(first);
  heap->Insert(first);
  return heap;
}

const Block* TlsfHeap::FirstBlock() const {
  return reinterpret_cast<const Block*>(reinterpret_cast<const char*>(this) + kControlBytes);
}
const Block* TlsfHeap::NextBlock(const Block* block) {
  return NextPhysical(block);
}
size_t TlsfHeap::SizeOf(const Block* block) {
  return BlockSizeOf(block);
}
bool TlsfHeap::IsFree(const Block* block) {
  return BlockIsFree(block);
}
bool TlsfHeap::IsSentinel(const Block* block) {
  return BlockSizeOf(block) == 0;
}
size_t TlsfHeap::BlockSize(const void* pointer) {
  return BlockSizeOf(BlockOf(pointer));
}

void TlsfHeap::Insert(Block* block) {
  const ListIndex index = IndexForSize(BlockSizeOf(block));
  Block* head = m_Heads[index.first][index.second];
  block->nextFree = head;
  block->previousFree = nullptr;
  if (head != nullptr) head->previousFree = block;
  m_Heads[index.first][index.second] = block;
  m_FirstLevelMap |= 1u << index.first;
  m_SecondLevelMaps[index.first] |= 1u << index.second;
}

void TlsfHeap::Remove(Block* block) {
  const ListIndex index = IndexForSize(BlockSizeOf(block));
  if (block->previousFree != nullptr) block->previousFree->nextFree = block->nextFree;
  if (block->nextFree != nullptr) block->nextFree->previousFree = block->previousFree;
  if (m_Heads[index.first][index.second] != block) return;
  m_Heads[index.first][index.second] = block->nextFree;
  if (block->nextFree != nullptr) return;
  m_SecondLevelMaps[index.first] &= ~(1u << index.second);
  if (m_SecondLevelMaps[index.first] == 0) m_FirstLevelMap &= ~(1u << index.first);
}

Block* TlsfHeap::FindFree(size_t size) const {
  ListIndex index = IndexForRequest(size);
  if (index.first >= kFirstLevelCount) return nullptr;
  uint32_t secondMap = m_SecondLevelMaps[index.first] & (~0u << index.second);
  if (secondMap == 0) {
    const uint32_t firstMap = m_FirstLevelMap & (~0u << (index.first + 1));
    if (firstMap == 0) return nullptr;
    index.first = __builtin_ctz(firstMap);
    secondMap = m_SecondLevelMaps[index.first];
  }
  return m_Heads[index.first][__builtin_ctz(secondMap)];
}

void TlsfHeap::SplitTail(Block* block, size_t size) {
  if (BlockSizeOf(block) < size + sizeof(Block)) return;  // the rest could not hold a free block
  Block* tail = reinterpret_cast<Block*>(static_cast<char*>(PayloadOf(block)) + size - kUsedOverhead);
  tail->sizeAndFlags = BlockSizeOf(block) - size - kUsedOverhead;
  SetSize(block, size);
  if (BlockIsFree(NextPhysical(tail))) AbsorbNext(tail);
  MarkFree(tail);
  Insert(tail);
}

void TlsfHeap::AbsorbNext(Block* block) {
  Block* next = NextPhysical(block);
  Remove(next);
  SetSize(block, BlockSizeOf(block) + BlockSizeOf(next) + kUsedOverhead);
}

void* TlsfHeap::Malloc(size_t size) {
  if (size > kMaxTlsfBlockSize) return nullptr;
  const size_t adjusted = AdjustRequest(size);
  Block* block = FindFree(adjusted);
  if (block == nullptr) return nullptr;
  Remove(block);
  SplitTail(block, adjusted);
  MarkUsed(block);
  return PayloadOf(block);
}

void TlsfHeap::Free(void* pointer) {
  if (pointer == nullptr) return;
  Block* block = BlockOf(pointer);
  if (IsPreviousFree(block)) {
    Block* previous = block->previousPhysical;
    Remove(previous);
    SetSize(previous, BlockSizeOf(previous) + BlockSizeOf(block) + kUsedOverhead);
    block = previous;
  }
  if (BlockIsFree(NextPhysical(block))) AbsorbNext(block);
  MarkFree(block);
  Insert(block);
}

void* TlsfHeap::Realloc(void* pointer, size_t size) {
  if (pointer == nullptr) return Malloc(size);
  if (size > kMaxTlsfBlockSize) return nullptr;
  Block* block = BlockOf(pointer);
  const size_t current = BlockSizeOf(block);
  const size_t adjusted = AdjustRequest(size);
  if (adjusted > current) {
    const Block* next = NextPhysical(block);
    if (!BlockIsFree(next) || adjusted > current + BlockSizeOf(next) + kUsedOverhead) {
      void* moved = Malloc(size);
      if (moved == nullptr) return nullptr;
      std::memcpy(moved, pointer, std::min(current, size));
      Free(pointer);
      return moved;
    }
    AbsorbNext(block);
    MarkUsed(block);
  }
  SplitTail(block, adjusted);
  return pointer;
}
