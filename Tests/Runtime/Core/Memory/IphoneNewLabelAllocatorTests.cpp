#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/OrvexDefaultAllocator.h"
#include "Tests/Runtime/Core/Memory/MemoryTestSupport.h"

namespace {

TEST(IphoneNewLabelAllocator, ClaimsOnlyItsOwnBlocks) {
  IphoneNewLabelAllocator allocator("IOS new_delete");
  OrvexDefaultAllocator<LowLevelAllocator> other("ALLOC_DEFAULT");
  void* own = allocator.Allocate(24, 16);
  void* foreign = other.Allocate(24, 16);
  int local = 0;
  EXPECT_TRUE(allocator.Contains(own));
  // None of these may reach the system allocator's size query: they are not its blocks.
  EXPECT_FALSE(allocator.Contains(foreign));
  EXPECT_FALSE(allocator.Contains(&local));
  EXPECT_FALSE(allocator.Contains(static_cast<char*>(own) + 16));
  EXPECT_EQ(0u, allocator.GetPtrSize(foreign));
  EXPECT_GE(allocator.GetPtrSize(own), 24u);
  EXPECT_EQ(nullptr, allocator.GetAllocationRoot(own));
  EXPECT_EQ(0u, allocator.GetUsedBytes());  // keeps no statistics
  allocator.Deallocate(own);
  EXPECT_FALSE(allocator.Contains(own));
  other.Deallocate(foreign);
}

TEST(IphoneNewLabelAllocator, TryDeallocateFreesOnlyItsOwnBlocks) {
  IphoneNewLabelAllocator allocator("IOS new_delete");
  void* own = allocator.Allocate(24, 16);
  void* system = std::malloc(24);  // a system block this allocator never recorded
  EXPECT_FALSE(allocator.TryDeallocate(system));
  EXPECT_FALSE(allocator.TryDeallocate(static_cast<char*>(own) + 16));
  EXPECT_TRUE(allocator.TryDeallocate(own));
  EXPECT_FALSE(allocator.Contains(own));
  std::free(system);
}

TEST(IphoneNewLabelAllocator, HonoursAlignmentsOnAllocateAndReallocate) {
  IphoneNewLabelAllocator allocator("IOS new_delete");
  void* block = allocator.Allocate(100, 64);
  ASSERT_NE(nullptr, block);
  EXPECT_TRUE(IsAligned(block, 64));
  FillPattern(block, 100, 2);
  void* moved = allocator.Reallocate(block, 5000, 128);
  ASSERT_NE(nullptr, moved);
  EXPECT_TRUE(IsAligned(moved, 128));
  EXPECT_TRUE(HasPattern(moved, 100, 2));
  EXPECT_TRUE(allocator.Contains(moved));
  EXPECT_EQ(nullptr, allocator.Reallocate(moved, kImpossibleSize, 16));
  EXPECT_TRUE(HasPattern(moved, 100, 2));
  allocator.Deallocate(moved);
}

TEST(IphoneNewLabelAllocator, ReallocatingToNothingKeepsAValidBlock) {
  IphoneNewLabelAllocator allocator("IOS new_delete");
  for (int alignment : {1, 16}) {
    SCOPED_TRACE(alignment);
    void* block = allocator.Allocate(40, alignment);
    void* resized = allocator.Reallocate(block, 0, alignment);
    ASSERT_NE(nullptr, resized);  // null would tell the caller its block is still there
    EXPECT_TRUE(allocator.Contains(resized));
    allocator.Deallocate(resized);
  }
}

}  // namespace
