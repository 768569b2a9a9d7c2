#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <unordered_map>
#include <vector>

#include "Runtime/Objects/InstanceIDMap.h"

namespace {

// The map never dereferences its objects: any distinct address will do.
Object* Fake(int32_t instanceID) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): never dereferenced
  return reinterpret_cast<Object*>(static_cast<intptr_t>(instanceID) * 16 + 0x1000);
}

TEST(InstanceIDMap, HashMatchesTheEngineFormula) {
  const std::pair<int32_t, uint32_t> cases[] = {
      {0, 0x6b4ed927u}, {2, 0xe267b84cu}, {-12, 0x8a5e3b9bu}, {-10002, 0xcbd28c1fu}, {123456, 0xedbe1deau}};
  for (const auto& [key, hash] : cases)
    EXPECT_EQ(hash, InstanceIDMap::Hash(key)) << key;
}

TEST(InstanceIDMap, ShrinksAfterAnEraseAndGrowsByDoubling) {
  InstanceIDMap map(131072);
  EXPECT_EQ(131072u, map.BucketCount());
  for (int32_t i = 1; i <= 11; ++i)
    map.Insert(-10 - 2 * i, Fake(-10 - 2 * i));
  map.Erase(-32);
  EXPECT_EQ(131072u, map.BucketCount());  // erasing alone never resizes
  map.Insert(-32, Fake(-32));             // 11 live after this insertion, 10 when the shrink step ran
  EXPECT_EQ(32u, map.BucketCount());

  InstanceIDMap fresh;
  for (int32_t i = 1; i <= 16; ++i)
    fresh.Insert(2 * i, Fake(2 * i));
  EXPECT_EQ(32u, fresh.BucketCount());
  fresh.Insert(34, Fake(34));
  EXPECT_EQ(64u, fresh.BucketCount());
  for (int32_t i = 1; i <= 17; ++i)
    EXPECT_EQ(Fake(2 * i), fresh.Find(2 * i));
}

TEST(InstanceIDMap, InsertNeverReplaces) {
  InstanceIDMap map;
  EXPECT_TRUE(map.Insert(-12, Fake(1)));
  EXPECT_FALSE(map.Insert(-12, Fake(2)));
  EXPECT_EQ(Fake(1), map.Find(-12));
  EXPECT_EQ(1u, map.Size());
}

TEST(InstanceIDMap, EmptyAndDeletedBucketsAreSkipped) {
  InstanceIDMap map;
  EXPECT_EQ(nullptr, map.Find(2));
  EXPECT_FALSE(map.Erase(2));
  map.Insert(2, Fake(2));
  map.Insert(4, Fake(4));
  map.Erase(2);
  EXPECT_EQ(nullptr, map.Find(2));
  std::vector<int32_t> visited;
  map.ForEach([&](int32_t id, Object*) { visited.push_back(id); });
  EXPECT_EQ(std::vector<int32_t>{4}, visited);
}

// Random inserts and erases against a reference map, through many grow and shrink steps.
TEST(InstanceIDMap, AgreesWithAReferenceMapUnderChurn) {
  std::mt19937 random(1234);
  std::uniform_int_distribution<int32_t> pick(-2000, 2000);
  InstanceIDMap map;
  std::unordered_map<int32_t, Object*> reference;
  for (int step = 0; step < 50000; ++step) {
    const int32_t id = pick(random) * 2;
    if (id == 0 || id == InstanceIDMap::kDeletedKey) continue;  // never instance IDs
    const bool erase = reference.size() > 600 ? (step % 3 != 0) : (step % 3 == 0);
    if (erase) {
      EXPECT_EQ(reference.erase(id) != 0, map.Erase(id));
    } else {
      EXPECT_EQ(reference.emplace(id, Fake(id)).second, map.Insert(id, Fake(id)));
    }
  }
  EXPECT_EQ(reference.size(), map.Size());
  std::set<int32_t> seen;
  map.ForEach([&](int32_t id, Object* object) {
    EXPECT_EQ(reference.at(id), object);
    seen.insert(id);
  });
  EXPECT_EQ(reference.size(), seen.size());
  for (int32_t id = -4000; id <= 4000; id += 2) {
    if (id == InstanceIDMap::kDeletedKey) continue;
    EXPECT_EQ(reference.count(id) ? reference[id] : nullptr, map.Find(id));
  }
}

}  // namespace
