#pragma once

#include <cstdint>

#include "Runtime/Core/Memory/BaseAllocator.h"

class MemoryManager;

// A block of memory handed out by bumping a pointer and given back in last-in-first-out order. A block
// released out of order is marked and its space returns once everything above it is released. Requests
// that do not fit go to the "TempOverflow" label's allocator. Used by one thread at a time, without
// locking.
//
// Layout of an allocation of s bytes at alignment a (at least 4): it starts at the first multiple of a at or
// above the top, followed by a header of alignUp(8, a) bytes; the 32-bit word before the user pointer holds
// (s << 1) | released, the one before that the offset of the allocation below it (0 for none).
//
// The common paths are inline: temporary memory is meant to cost a few instructions.
class StackAllocator final : public BaseAllocator {
 public:
  // manager: whose overflow label takes what does not fit; null means the process-wide manager.
  StackAllocator(size_t blockSize, const char* name, MemoryManager* manager = nullptr);
  ~StackAllocator() override;

  void* Allocate(size_t size, int alignment) override {
    void* pointer = AllocateInBlock(size, alignment);
    return pointer != nullptr ? pointer : AllocateOverflow(size, alignment);
  }
  // Allocate without the overflow: null, and nothing changes, when the request does not fit the block.
  void* AllocateInBlock(size_t size, int alignment) {
    // The header words below the block need their own alignment, whatever the caller asks for.
    const auto align = static_cast<uintptr_t>(alignment < kHeaderAlignment ? kHeaderAlignment : alignment);
    const uintptr_t header = align > kWordPair ? align : kWordPair;
    const uintptr_t start = AlignUp(reinterpret_cast<uintptr_t>(m_Top), align);
    const auto room = static_cast<intptr_t>(reinterpret_cast<uintptr_t>(m_End) - start);
    if (size >= kMaxStackRequest || room < 0 || AlignUp(size + header, align) > static_cast<uintptr_t>(room))
      return nullptr;
    char* pointer = m_Top + (start - reinterpret_cast<uintptr_t>(m_Top)) + header;
    *SizeWord(pointer) = static_cast<uint32_t>(size << 1);
    *LinkWord(pointer) = m_Last != nullptr ? static_cast<uint32_t>(m_Last - m_Block) : 0;
    m_Last = pointer;
    m_Top = pointer + size;
    RegisterBlock(size);
    return pointer;
  }

  void Deallocate(void* pointer) override {
    if (pointer == nullptr || pointer != m_Last) return DeallocateBelowTop(pointer);
    UnregisterBlock(SizeOf(pointer));
    PopFrom(static_cast<char*>(pointer));
  }

  bool Contains(const void* pointer) override {
    if (IsLast(pointer) || (!IsEmpty() && IsInBlock(pointer))) return true;
    return OverflowContains(pointer);
  }

  void* Reallocate(void* pointer, size_t size, int alignment) override;
  size_t GetPtrSize(const void* pointer) override;

  // Replaces the block; refused (false) while the stack holds anything or when the memory cannot be had.
  bool SetBlockSize(size_t size);

  bool IsEmpty() const { return m_Last == nullptr; }
  bool IsLast(const void* pointer) const { return pointer != nullptr && pointer == m_Last; }
  bool IsInBlock(const void* pointer) const {
    return static_cast<const char*>(pointer) >= m_Block && static_cast<const char*>(pointer) < m_End &&
           m_Block != nullptr;
  }
  const void* GetLastAllocation() const { return m_Last; }
  size_t GetBlockSize() const { return static_cast<size_t>(m_End - m_Block); }
  // Bytes this stack currently holds in, and the most it ever held in, the overflow allocator.
  uint64_t GetOverflowBytes() const { return m_OverflowBytes; }
  uint64_t GetPeakOverflowBytes() const { return m_PeakOverflowBytes; }

 private:
  static constexpr size_t kBookkeepingPerBlock = 8;
  static constexpr uintptr_t kWordPair = 8;
  static constexpr int kHeaderAlignment = alignof(uint32_t);
  static constexpr uint32_t kReleasedBit = 1;
  // The size word keeps the size shifted by one bit.
  static constexpr size_t kMaxStackRequest = size_t{1} << 31;

  static uintptr_t AlignUp(uintptr_t value, uintptr_t alignment) {
    return (value + alignment - 1) & ~(alignment - 1);
  }
  static uint32_t* SizeWord(const void* pointer) {
    return reinterpret_cast<uint32_t*>(const_cast<char*>(static_cast<const char*>(pointer))) - 1;
  }
  static uint32_t* LinkWord(const void* pointer) { return SizeWord(pointer) - 1; }
  static size_t SizeOf(const void* pointer) { return *SizeWord(pointer) >> 1; }
  static bool IsReleased(const void* pointer) { return (*SizeWord(pointer) & kReleasedBit) != 0; }

  // Takes the top allocation (last) off, and with it every allocation below that was released earlier.
  // The walk starts from the caller's pointer rather than from m_Last, so that a run of releases does
  // not wait on each other's stores.
  void PopFrom(char* last) {
    do {
      const uint32_t link = *LinkWord(last);
      last = link != 0 ? m_Block + link : nullptr;
    } while (last != nullptr && IsReleased(last));
    m_Last = last;
    m_Top = last != nullptr ? last + SizeOf(last) : m_Block;
  }

  BaseAllocator* GetOverflowAllocator() const;
  void* AllocateOverflow(size_t size, int alignment);
  void DeallocateBelowTop(void* pointer);
  bool OverflowContains(const void* pointer) const;
  // Wraps for a shrinking block: the sum stays right.
  void AddOverflowBytes(uint64_t bytes);

  char* m_Block;
  char* m_End;  // the block's end
  char* m_Last = nullptr;
  char* m_Top;  // the end of the last allocation (the block's start when empty), kept to spare a look-up
  uint64_t m_OverflowBytes = 0;
  uint64_t m_PeakOverflowBytes = 0;
  MemoryManager* m_Manager;
};
