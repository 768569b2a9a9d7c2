#include "Runtime/Core/Utilities/IntegerKeyMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

namespace {

// Compares every answer of the map with an ordered map's over a long run of mixed operations on keys
// that crowd few slots (so erasure moves entries back across long probe runs and the table's wrap), plus
// the zero key kept beside the table and negative IDs. makeKey turns a number in -300..300 into a key.
template <class Key, class MakeKey>
void CheckAgainstOrderedMap(MakeKey makeKey) {
  IntegerKeyMap<Key, int64_t> map(kMemTempAlloc);
  std::map<Key, int64_t> expected;
  std::mt19937 random(12);
  std::uniform_int_distribution<int32_t> numberOf(-300, 300);
  std::uniform_int_distribution<int> operationOf(0, 9);
  for (int step = 0; step < 60000; ++step) {
    const Key key = makeKey(numberOf(random));
    const int operation = operationOf(random);
    if (operation < 5) {
      map.Set(key, step);
      expected[key] = step;
    } else if (operation < 8) {
      EXPECT_EQ(expected.erase(key) != 0, map.Erase(key)) << key;
    } else {
      const int64_t* found = map.Find(key);
      auto entry = expected.find(key);
      ASSERT_EQ(entry != expected.end(), found != nullptr) << key;
      if (found != nullptr) EXPECT_EQ(entry->second, *found) << key;
    }
    ASSERT_EQ(expected.size(), map.size());
  }
  std::map<Key, int64_t> visited;
  map.ForEach([&](Key key, int64_t value) { EXPECT_TRUE(visited.emplace(key, value).second) << key; });
  EXPECT_EQ(expected, visited);
}

TEST(IntegerKeyMap, AgreesWithAnOrderedMapThroughInsertsErasesAndGrowth) {
  // Multiples of 64 and of 2^32 (a file index above a path ID) share home slots in small tables.
  CheckAgainstOrderedMap<int32_t>([](int32_t number) { return number * 64; });
  CheckAgainstOrderedMap<uint64_t>(
      [](int32_t number) { return (uint64_t(uint32_t(number % 3)) << 32) | uint32_t(number * 64); });
}

TEST(IntegerKeyMap, SetReplacesAndClearEmpties) {
  IntegerKeyMap<int32_t, int32_t> map(kMemTempAlloc);
  EXPECT_EQ(nullptr, map.Find(4));
  EXPECT_FALSE(map.Erase(4));
  EXPECT_FALSE(map.Erase(0));
  map.Set(4, 1);
  map.Set(4, 2);
  map.Set(0, 3);
  EXPECT_EQ(2u, map.size());
  EXPECT_EQ(2, *map.Find(4));
  EXPECT_EQ(3, *map.Find(0));
  map.Clear();
  EXPECT_TRUE(map.empty());
  EXPECT_FALSE(map.Contains(4));
  EXPECT_FALSE(map.Contains(0));
  map.Set(6, 7);  // usable again after its storage went
  EXPECT_EQ(7, *map.Find(6));
}

}  // namespace
