#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <type_traits>

template <class T>
class DynamicArray;

// Lays out a tree of structures that point to their arrays and sub-structures through offset pointers
// (a pointer stored as the distance from its own slot to the data) as one contiguous byte array, so the
// result stays valid wherever it is copied. Each structure gets a block appended at the end of the array
// with its alignment; the blocks being filled form a stack. The writer can lay data out for another
// target's pointer size and byte order.
//
// The owners of such structures write their fields in order: AlignCursor, then WriteValue; a pointer field
// is WriteOffsetPointer, after which the pointed-to structure (ShouldBeginBlock is true then) is Pushed,
// filled and Popped.
class BlobWrite {
 public:
  static constexpr bool IsReading() { return false; }
  static constexpr bool IsWriting() { return true; }
  static constexpr bool IsRemapping() { return false; }
  static constexpr bool IsDescribing() { return false; }
  // The platform that runs, for targetPlatform.
  static constexpr int32_t kCurrentPlatform = -2;
  // Every field of a record of a null pointer.
  static constexpr int32_t kNullRecordPosition = 0xfffff;

  // Where an offset pointer and its target went, for FoldDuplicate.
  struct OffsetPointerRecord {
    int32_t pointerPosition;
    int32_t targetPosition;
    int32_t sizeBeforeTarget;  // output size before the target's alignment padding
  };

  // `output` is not owned and should start empty. Bit kSwapEndianness of options writes the other byte order.
  BlobWrite(DynamicArray<uint8_t>& output, uint32_t options, int32_t targetPlatform);

  uint32_t GetOptions() const { return m_Options; }
  int32_t GetTargetPlatform() const { return m_TargetPlatform; }
  bool IsTargetRunningPlatform() const { return m_TargetPlatform == kCurrentPlatform; }
  bool Has64BitPointers() const { return m_Has64BitPointers; }
  bool IsSwappingBytes() const { return m_SwapEndianness; }
  // True when the next structure transferred must open a block of its own.
  bool ShouldBeginBlock() const { return m_BeginBlock; }
  // Off unless a caller turns it on: FoldDuplicate then merges repeated blocks.
  void SetFoldDuplicates(bool fold) { m_FoldDuplicates = fold; }
  // True once the output could not grow; later writes are dropped.
  bool HasFailed() const { return m_Failed; }

  // Opens a zero-filled block of `size` bytes for the structure at `source`, at the end of the output
  // rounded up to `alignment`.
  void Push(int32_t size, const void* source, int32_t alignment);
  // Closes the top block; its bytes stay.
  void Pop();
  int32_t GetCurrentPosition() const;
  // Moves the cursor so that the current position becomes a multiple of mask + 1 (mask 3 or 15).
  void AlignCursor(int32_t mask);

  // Stores a plain value at the current position (byte-reversed when swapping) and moves past it.
  template <class T>
  void WriteValue(const T& value) {
    static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>,
                  "blob fields are written one plain value at a time");
    if constexpr (std::is_same_v<T, bool>) {
      const uint8_t byte = value ? 1 : 0;
      WriteBytes(&byte, 1);
    } else {
      WriteBytes(&value, sizeof(T));
    }
  }

  // Writes the pointer field at the current position: the distance to where the pointed-to structure will
  // start (the output end rounded up to `alignment`), or 0 without a target. Fills `record` when given.
  void WriteOffsetPointer(bool hasTarget, OffsetPointerRecord* record, int32_t alignment);
  // Called once the pointed-to structure of `record` and all it points to are written: when folding is on
  // and the same bytes already stand earlier in the output (at a multiple of `step`), points the pointer
  // there and drops the new copy.
  void FoldDuplicate(const OffsetPointerRecord& record, int32_t step);

 private:
  struct Block {
    int32_t offset;
    int32_t cursor;
    const void* source;
    int32_t size;
  };

  void WriteBytes(const void* value, size_t size);
  int32_t ClaimInTopBlock(int32_t size);
  void StoreOffset(int32_t position, int32_t offset);
  int32_t PointerSlotSize() const;
  int32_t OutputSize() const;

  uint32_t m_Options;
  DynamicArray<uint8_t>& m_Output;
  int32_t m_TargetPlatform;
  bool m_BeginBlock = true;
  bool m_FoldDuplicates = false;
  bool m_Has64BitPointers;
  bool m_SwapEndianness;
  bool m_Failed = false;
  std::deque<Block> m_Blocks;
};
