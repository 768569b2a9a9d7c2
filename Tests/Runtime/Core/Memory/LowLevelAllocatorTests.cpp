#include "Runtime/Core/Memory/LowLevelAllocator.h"

#include <gtest/gtest.h>

#include "Tests/Runtime/Core/Memory/MemoryTestSupport.h"

namespace {

TEST(LowLevelAllocator, RecordsTheRequestedSizeInFrontOfEachBlock) {
  void* block = LowLevelAllocator::Malloc(100);
  ASSERT_NE(nullptr, block);
  EXPECT_TRUE(IsAligned(block, 16));
  EXPECT_EQ(100u, LowLevelAllocator::GetSize(block));
  FillPattern(block, 100, 3);

  void* grown = LowLevelAllocator::Realloc(block, 5000);
  ASSERT_NE(nullptr, grown);
  EXPECT_TRUE(IsAligned(grown, 16));
  EXPECT_EQ(5000u, LowLevelAllocator::GetSize(grown));
  EXPECT_TRUE(HasPattern(grown, 100, 3));
  EXPECT_EQ(nullptr, LowLevelAllocator::Realloc(grown, kImpossibleSize));  // the old block stays
  EXPECT_TRUE(HasPattern(grown, 100, 3));
  LowLevelAllocator::Free(grown);
  LowLevelAllocator::Free(nullptr);
}

TEST(LowLevelAllocator, CallocZeroesAndRefusesSizesThatOverflow) {
  auto* zeroed = static_cast<unsigned char*>(LowLevelAllocator::Calloc(10, 30));
  ASSERT_NE(nullptr, zeroed);
  for (int i = 0; i < 300; ++i)
    ASSERT_EQ(0, zeroed[i]);
  LowLevelAllocator::Free(zeroed);

  EXPECT_EQ(nullptr, LowLevelAllocator::Calloc(SIZE_MAX / 2, 4));
  EXPECT_EQ(nullptr, LowLevelAllocator::Malloc(SIZE_MAX - 4));  // the header would wrap the size around
  EXPECT_EQ(nullptr, LowLevelAllocator::Malloc(kImpossibleSize));
}

}  // namespace
