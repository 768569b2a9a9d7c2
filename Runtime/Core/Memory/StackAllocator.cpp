#include "Runtime/Core/Memory/StackAllocator.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace {
// Links are 32-bit offsets into the block, and a block must not reach the size word's limit.
constexpr size_t kMaxStackBlockSize = INT32_MAX;

int OverflowAlignment(int alignment) {
  return ((alignment - 1) | 15) + 1;
}

char* MakeBlock(size_t size) {
  return size <= kMaxStackBlockSize ? static_cast<char*>(LowLevelAllocator::Malloc(size)) : nullptr;
}
}  // namespace

StackAllocator::StackAllocator(size_t blockSize, const char* name, MemoryManager* manager)
    : BaseAllocator(name, kBookkeepingPerBlock),
      m_Block(MakeBlock(blockSize)),
      m_End(m_Block != nullptr ? m_Block + blockSize : nullptr),
      m_Top(m_Block),
      m_Manager(manager) {
  SetReservedBytes(GetBlockSize());
}

StackAllocator::~StackAllocator() {
  LowLevelAllocator::Free(m_Block);
}

BaseAllocator* StackAllocator::GetOverflowAllocator() const {
  return (m_Manager != nullptr ? *m_Manager : GetMemoryManager()).GetAllocator(kMemTempOverflow);
}

void* StackAllocator::AllocateOverflow(size_t size, int alignment) {
  BaseAllocator* overflow = GetOverflowAllocator();
  void* pointer = overflow->Allocate(size, OverflowAlignment(alignment));
  if (pointer == nullptr) return nullptr;  // the caller decides whether to report
  AddOverflowBytes(overflow->GetPtrSize(pointer));
  return pointer;
}

void StackAllocator::AddOverflowBytes(uint64_t bytes) {
  m_OverflowBytes += bytes;
  m_PeakOverflowBytes = std::max(m_PeakOverflowBytes, m_OverflowBytes);
}

void StackAllocator::DeallocateBelowTop(void* pointer) {
  if (pointer == nullptr) return;
  if (!IsInBlock(pointer)) {
    BaseAllocator* overflow = GetOverflowAllocator();
    m_OverflowBytes -= overflow->GetPtrSize(pointer);
    overflow->Deallocate(pointer);
    return;
  }
  // Only live blocks below the top count: a stale or repeated release must not corrupt the stack.
  if (IsEmpty() || static_cast<char*>(pointer) > m_Last || IsReleased(pointer)) return;
  UnregisterBlock(SizeOf(pointer));
  *SizeWord(pointer) |= kReleasedBit;
}

bool StackAllocator::OverflowContains(const void* pointer) const {
  return GetOverflowAllocator()->Contains(pointer);
}

size_t StackAllocator::GetPtrSize(const void* pointer) {
  return IsInBlock(pointer) ? SizeOf(pointer) : GetOverflowAllocator()->GetPtrSize(pointer);
}

void* StackAllocator::Reallocate(void* pointer, size_t size, int alignment) {
  if (pointer == nullptr) return Allocate(size, alignment);
  if (!IsInBlock(pointer)) {
    BaseAllocator* overflow = GetOverflowAllocator();
    const size_t oldBytes = overflow->GetPtrSize(pointer);
    void* moved = overflow->Reallocate(pointer, size, OverflowAlignment(alignment));
    if (moved != nullptr) AddOverflowBytes(overflow->GetPtrSize(moved) - oldBytes);
    return moved;
  }
  const size_t oldSize = SizeOf(pointer);
  const bool aligned = reinterpret_cast<uintptr_t>(pointer) % static_cast<uintptr_t>(alignment) == 0;
  if ((IsLast(pointer) || oldSize >= size) && aligned && size < kMaxStackRequest) {
    const size_t filled = AlignUp(reinterpret_cast<uintptr_t>(m_Top), static_cast<uintptr_t>(alignment)) -
                          reinterpret_cast<uintptr_t>(m_Block);
    const size_t blockSize = GetBlockSize();
    const size_t room = filled > blockSize ? oldSize : oldSize + (blockSize - filled);
    if (size < room) {
      *SizeWord(pointer) = static_cast<uint32_t>(size << 1) | (*SizeWord(pointer) & kReleasedBit);
      if (IsLast(pointer)) m_Top = static_cast<char*>(pointer) + size;
      ResizeBlock(oldSize, size);
      return pointer;
    }
  }
  void* moved = Allocate(size, alignment);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, pointer, std::min(oldSize, size));
  Deallocate(pointer);
  return moved;
}

bool StackAllocator::SetBlockSize(size_t size) {
  if (!IsEmpty() || size > kMaxStackBlockSize) return false;
  char* block = static_cast<char*>(LowLevelAllocator::Realloc(m_Block, size));
  if (block == nullptr) return false;
  m_Block = block;
  m_End = block + size;
  m_Top = block;
  SetReservedBytes(size);
  return true;
}
