#include <gtest/gtest.h>

#include <cstdint>

#include "Runtime/Core/Memory/DynamicArray.h"

namespace {

TEST(DynamicArray, GrowsByDoublingAndKeepsItsElements) {
  DynamicArray<uint32_t> array(kMemDynamicArray);
  EXPECT_TRUE(array.empty());
  const size_t expectedCapacity[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
  for (uint32_t i = 0; i < 9; ++i) {
    ASSERT_TRUE(array.push_back(i * 3));
    EXPECT_EQ(expectedCapacity[i], array.capacity());
  }
  ASSERT_EQ(9u, array.size());
  for (uint32_t i = 0; i < 9; ++i)
    EXPECT_EQ(i * 3, array[i]);
  EXPECT_EQ(24u, array.back());

  array.clear();
  EXPECT_TRUE(array.empty());
  EXPECT_EQ(16u, array.capacity());
  array.clear_dealloc();
  EXPECT_EQ(0u, array.capacity());
}

TEST(DynamicArray, ImpossibleReserveLeavesTheArrayUnchanged) {
  DynamicArray<uint64_t> array;
  ASSERT_TRUE(array.push_back(7));
  EXPECT_FALSE(array.reserve(SIZE_MAX / 4));
  ASSERT_EQ(1u, array.size());
  EXPECT_EQ(7u, array[0]);
}

}  // namespace
