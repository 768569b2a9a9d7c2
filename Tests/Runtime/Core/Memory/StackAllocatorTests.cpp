#include "Runtime/Core/Memory/StackAllocator.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Tests/Runtime/Core/Memory/MemoryTestSupport.h"

namespace {

constexpr size_t kBlockSize = 65536;

char* Bytes(void* pointer) {
  return static_cast<char*>(pointer);
}

TEST(StackAllocator, ReleasingOutOfOrderWaitsForTheBlocksAbove) {
  StackAllocator stack(kBlockSize, "ALLOC_TEMP_THREAD");
  void* a = stack.Allocate(100, 16);
  void* b = stack.Allocate(200, 16);
  void* c = stack.Allocate(300, 16);
  EXPECT_EQ(600u, stack.GetUsedBytes());
  EXPECT_EQ(3u, stack.GetLiveBlockCount());
  EXPECT_EQ(3u * 8, stack.GetBookkeepingBytes());
  EXPECT_EQ(c, stack.GetLastAllocation());

  stack.Deallocate(b);
  EXPECT_EQ(c, stack.GetLastAllocation());  // b's space waits for c
  EXPECT_EQ(400u, stack.GetUsedBytes());
  stack.Deallocate(c);
  EXPECT_EQ(a, stack.GetLastAllocation());  // b went together with c
  EXPECT_EQ(100u, stack.GetUsedBytes());
  EXPECT_EQ(600u, stack.GetPeakUsedBytes());

  void* d = stack.Allocate(16, 16);
  EXPECT_EQ(b, d);  // b's and c's space is handed out again
  stack.Deallocate(d);
  stack.Deallocate(a);
  EXPECT_TRUE(stack.IsEmpty());
  EXPECT_EQ(0u, stack.GetLiveBlockCount());
}

TEST(StackAllocator, ReleasingTheBottomLeavesTheTopWhereItWas) {
  StackAllocator stack(kBlockSize, "ALLOC_TEMP_THREAD");
  void* a = stack.Allocate(64, 16);
  void* b = stack.Allocate(64, 16);
  void* c = stack.Allocate(64, 16);
  stack.Deallocate(a);
  EXPECT_EQ(128u, stack.GetUsedBytes());
  EXPECT_EQ(c, stack.GetLastAllocation());
  EXPECT_GT(Bytes(stack.Allocate(8, 16)), Bytes(c));  // still bumps above c
  stack.Deallocate(a);                                // a repeated release is ignored
  EXPECT_EQ(136u, stack.GetUsedBytes());
  (void)b;
}

TEST(StackAllocator, AlignedAllocationsCarryAWholeAlignmentOfHeader) {
  StackAllocator stack(kBlockSize, "ALLOC_TEMP_THREAD");
  void* probe = stack.Allocate(8, 16);
  char* blockStart =
      Bytes(probe) - 16;  // an empty stack's first 16-aligned allocation follows 16 header bytes
  stack.Deallocate(probe);
  ASSERT_TRUE(stack.IsEmpty());

  void* aligned = stack.Allocate(10, 64);
  EXPECT_TRUE(IsAligned(aligned, 64));
  const auto start = (reinterpret_cast<uintptr_t>(blockStart) + 63) & ~uintptr_t{63};
  EXPECT_EQ(start + 64, reinterpret_cast<uintptr_t>(aligned));  // 64 header bytes precede it
  EXPECT_EQ(10u, stack.GetPtrSize(aligned));
  stack.Deallocate(aligned);
}

TEST(StackAllocator, ByteAlignedRequestsKeepTheHeaderWordsAligned) {
  StackAllocator stack(kBlockSize, "ALLOC_TEMP_THREAD");
  void* odd = stack.Allocate(3, 1);
  void* next = stack.Allocate(5, 1);  // would start right after the 3 bytes if the header were ignored
  EXPECT_TRUE(IsAligned(odd, 4));
  EXPECT_TRUE(IsAligned(next, 4));
  EXPECT_EQ(3u, stack.GetPtrSize(odd));
  EXPECT_EQ(5u, stack.GetPtrSize(next));
  stack.Deallocate(next);
  stack.Deallocate(odd);
  EXPECT_TRUE(stack.IsEmpty());
}

TEST(StackAllocator, RequestsThatDoNotFitGoToTheOverflowLabel) {
  StackAllocator stack(kBlockSize, "ALLOC_TEMP_THREAD");
  void* inside = stack.Allocate(100, 16);
  void* big = stack.Allocate(70000, 16);
  ASSERT_NE(nullptr, big);
  EXPECT_FALSE(stack.IsInBlock(big));
  EXPECT_TRUE(stack.Contains(big));
  BaseAllocator* overflow = GetMemoryManager().GetAllocator(kMemTempOverflow);
  EXPECT_EQ(overflow->GetPtrSize(big), stack.GetOverflowBytes());
  EXPECT_GE(stack.GetOverflowBytes(), 70000u);
  EXPECT_EQ(100u, stack.GetUsedBytes());  // the stack's own figures cover only its block
  EXPECT_EQ(inside, stack.GetLastAllocation());

  void* bigger = stack.Reallocate(big, 90000, 16);
  ASSERT_NE(nullptr, bigger);
  EXPECT_EQ(overflow->GetPtrSize(bigger), stack.GetOverflowBytes());
  stack.Deallocate(bigger);
  EXPECT_EQ(0u, stack.GetOverflowBytes());
  EXPECT_GE(stack.GetPeakOverflowBytes(), 90000u);
  stack.Deallocate(inside);
}

TEST(StackAllocator, ReallocatingTheTopGrowsInPlaceAndALowerBlockMoves) {
  StackAllocator stack(kBlockSize, "ALLOC_TEMP_THREAD");
  void* lower = stack.Allocate(32, 16);
  FillPattern(lower, 32, 1);
  void* top = stack.Allocate(32, 16);
  FillPattern(top, 32, 2);

  EXPECT_EQ(top, stack.Reallocate(top, 1000, 16));
  EXPECT_EQ(1000u, stack.GetPtrSize(top));
  EXPECT_EQ(1032u, stack.GetUsedBytes());
  EXPECT_EQ(lower, stack.Reallocate(lower, 16, 16));  // shrinking works anywhere
  EXPECT_TRUE(HasPattern(lower, 16, 1));

  void* moved = stack.Reallocate(lower, 64, 16);
  EXPECT_NE(lower, moved);
  EXPECT_GT(Bytes(moved), Bytes(top));
  EXPECT_TRUE(HasPattern(moved, 16, 1));
  EXPECT_TRUE(HasPattern(top, 32, 2));
  EXPECT_EQ(1064u, stack.GetUsedBytes());

  void* outgrown = stack.Reallocate(moved, 100000, 16);  // no longer fits: moves to the overflow label
  EXPECT_FALSE(stack.IsInBlock(outgrown));
  EXPECT_TRUE(HasPattern(outgrown, 16, 1));
  stack.Deallocate(outgrown);
  stack.Deallocate(top);
  EXPECT_TRUE(stack.IsEmpty());
}

TEST(StackAllocator, AllocatingInTheBlockAloneLeavesARequestThatDoesNotFitUntouched) {
  StackAllocator stack(4096, "ALLOC_TEMP_THREAD");
  void* inside = stack.AllocateInBlock(100, 16);
  EXPECT_TRUE(stack.IsInBlock(inside));
  EXPECT_EQ(inside, stack.GetLastAllocation());
  EXPECT_EQ(nullptr, stack.AllocateInBlock(5000, 16));
  EXPECT_EQ(0u, stack.GetOverflowBytes());
  EXPECT_EQ(100u, stack.GetUsedBytes());
  EXPECT_EQ(inside, stack.GetLastAllocation());
  stack.Deallocate(inside);
  EXPECT_TRUE(stack.IsEmpty());
}

TEST(StackAllocator, ContainsTheTopAndTheBlockOnlyWhileItHoldsSomething) {
  StackAllocator stack(kBlockSize, "ALLOC_TEMP_THREAD");
  int local = 0;
  void* block = stack.Allocate(10, 16);
  EXPECT_TRUE(stack.Contains(block));
  EXPECT_TRUE(stack.Contains(Bytes(block) + 1000));  // anywhere in the block while it is in use
  EXPECT_FALSE(stack.Contains(&local));
  stack.Deallocate(block);
  EXPECT_FALSE(stack.Contains(block));
}

TEST(StackAllocator, BlockSizeChangesOnlyWhileEmpty) {
  StackAllocator stack(kBlockSize, "ALLOC_TEMP_THREAD");
  EXPECT_EQ(kBlockSize, stack.GetReservedBytes());
  void* block = stack.Allocate(10, 16);
  EXPECT_FALSE(stack.SetBlockSize(262144));
  EXPECT_EQ(kBlockSize, stack.GetBlockSize());
  stack.Deallocate(block);
  EXPECT_TRUE(stack.SetBlockSize(262144));
  EXPECT_EQ(262144u, stack.GetBlockSize());
  EXPECT_EQ(262144u, stack.GetReservedBytes());
  void* big = stack.Allocate(200000, 16);
  EXPECT_TRUE(stack.IsInBlock(big));
  stack.Deallocate(big);
}

TEST(StackAllocator, AStackWithoutMemorySendsEverythingToOverflow) {
  StackAllocator stack(kImpossibleSize, "ALLOC_TEMP_THREAD");
  EXPECT_EQ(0u, stack.GetBlockSize());
  void* block = stack.Allocate(10, 16);
  ASSERT_NE(nullptr, block);
  EXPECT_FALSE(stack.IsInBlock(block));
  stack.Deallocate(block);
  EXPECT_EQ(0u, stack.GetOverflowBytes());
}

}  // namespace
