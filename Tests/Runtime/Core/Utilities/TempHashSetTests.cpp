#include "Runtime/Core/Utilities/TempHashSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Keys that collide in the low bits and consecutive IDs alike, well past the room asked for at the start.
TEST(TempHashSet, TakesEachKeyOnceAsItGrows) {
  TempHashSet<int32_t> ids(2);
  std::vector<int32_t> keys;
  for (int32_t i = 1; i <= 3000; ++i)
    keys.push_back(i % 2 == 0 ? -12 - 2 * i : i << 12);
  for (int32_t key : keys)
    EXPECT_TRUE(ids.Insert(key)) << key;
  for (int32_t key : keys) {
    EXPECT_FALSE(ids.Insert(key)) << key;
    EXPECT_TRUE(ids.Contains(key)) << key;
  }
  EXPECT_EQ(keys.size(), ids.size());
  EXPECT_FALSE(ids.Contains(7));
  EXPECT_FALSE(ids.Contains(0));  // never a member
}

TEST(TempHashSet, HoldsPointers) {
  int objects[3] = {};
  TempHashSet<const int*> set(1);
  EXPECT_TRUE(set.Insert(&objects[0]));
  EXPECT_TRUE(set.Insert(&objects[2]));
  EXPECT_FALSE(set.Insert(&objects[0]));
  EXPECT_TRUE(set.Contains(&objects[2]));
  EXPECT_FALSE(set.Contains(&objects[1]));
  EXPECT_FALSE(set.Contains(nullptr));
}

}  // namespace
