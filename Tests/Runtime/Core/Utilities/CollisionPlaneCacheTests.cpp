#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Utilities/CollisionPlaneCache.h"

namespace {

const Vector3f kPlusX(1, 0, 0);
const Vector3f kPlusY(0, 1, 0);

uint32_t DirectionCodeOf(const Vector3f& direction) {
  const Vector3f somewhere(5.5f, -3.0f, 12.25f);
  return static_cast<uint32_t>(CollisionPlaneCache::MakeKey(somewhere, direction, 1.0f) ^
                               CollisionPlaneCache::MakeKey(somewhere, kPlusX, 1.0f));
}

// Keys from an independent computation of the hash of the cell's bytes with the cache's seed.
TEST(CollisionPlaneCache, KeysHashTheCellAndCarryTheDirection) {
  struct Case {
    Vector3f position;
    float cellSize;
    uint64_t expected;  // the cell's key moving along +X
  };
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {{1.5f, -7.0f, 3.25f}, 1.0f, 0xd2ad8be2b102975aull},    // cell (1, -2, 3): y cells are 4 tall
      {{3.9f, -9.0f, 7.9f}, 2.0f, 0xd2ad8be2b102975aull},     // the same cell at size 2
      {{-0.25f, -0.1f, -1.0f}, 1.0f, 0xd36de0e0eba564a4ull},  // (-1, -1, -1): floor, not truncation
      {{0.5f, 0.5f, 0.5f}, 1.0f, 0x463564b6713e957bull},      // (0, 0, 0)
      {{kNaN, kNaN, kNaN}, 1.0f, 0x463564b6713e957bull},      // NaN gives cell 0
      {{3e9f, 1e30f, 1e38f}, 1.0f, 0x3555cd51212c1f9cull},    // saturates at 2147483647
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position.x << ", " << c.position.y << ", " << c.position.z);
    EXPECT_EQ(c.expected, CollisionPlaneCache::MakeKey(c.position, kPlusX, c.cellSize));
  }

  const uint64_t shared = CollisionPlaneCache::MakeKey({0.5f, 0.5f, 0.5f}, kPlusY, 1.0f);
  EXPECT_EQ(shared, CollisionPlaneCache::MakeKey({0.9f, 3.9f, 0.9f}, kPlusY, 1.0f));
  EXPECT_NE(shared, CollisionPlaneCache::MakeKey({0.5f, 4.1f, 0.5f}, kPlusY, 1.0f));
}

TEST(CollisionPlaneCache, DirectionCodesFollowTheDominantAxis) {
  struct Case {
    Vector3f direction;
    uint32_t code;
  };
  const Case cases[] = {
      {{1, 1, 0}, 0},    {{1, 0.5f, 0}, 0},     {{1, -1, 1}, 0},   // ties go to x
      {{0, 0, 0}, 1},    {{-1, 0.5f, 1}, 1},    {{-2, 1, -2}, 1},  // a zero direction counts as -X
      {{0, 1, 1}, 2},    {{0.5f, -1, 0.5f}, 3},                    // ties between y and z go to y
      {{0, 0.5f, 1}, 4}, {{0.2f, 0.1f, -1}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.direction.x << ", " << c.direction.y << ", " << c.direction.z);
    EXPECT_EQ(c.code, DirectionCodeOf(c.direction));
  }
}

TEST(CollisionPlaneCache, FindReturnsWhatWasLastInsertedUnderTheKey) {
  CollisionPlaneCache cache;
  const Vector3f position(10.2f, 3.0f, -4.7f);
  const Vector3f direction(0.1f, -0.9f, 0.2f);
  Vector4f plane(9, 9, 9, 9);
  int32_t value1 = 7, value2 = 8;
  EXPECT_EQ(0, cache.Find(position, direction, plane, value1, value2, 1.0f));
  EXPECT_EQ(9.0f, plane.x);  // outputs untouched on a miss
  EXPECT_EQ(7, value1);
  EXPECT_EQ(8, value2);

  EXPECT_EQ(1, cache.Insert(position, direction, Vector4f(0, 1, 0, -3), 101, 102, 1.0f));
  EXPECT_EQ(1, cache.Insert(position, direction, Vector4f(0, 0, 1, 5), 201, 202, 1.0f));
  // Another point of the same cell moving the same way shares the entry.
  ASSERT_EQ(1, cache.Find({10.9f, 0.5f, -4.1f}, {0, -5, 1}, plane, value1, value2, 1.0f));
  EXPECT_EQ(0.0f, plane.x);
  EXPECT_EQ(1.0f, plane.z);
  EXPECT_EQ(5.0f, plane.w);
  EXPECT_EQ(201, value1);
  EXPECT_EQ(202, value2);

  EXPECT_EQ(0, cache.Find(position, {0, 1, 0}, plane, value1, value2, 1.0f));           // other direction
  EXPECT_EQ(0, cache.Find({11.2f, 3, -4.7f}, direction, plane, value1, value2, 1.0f));  // other cell
}

TEST(CollisionPlaneCache, ManyCellsGrowTheTable) {
  CollisionPlaneCache cache;
  const Vector3f direction(0, 0, -1);
  // Cell i is (i % 50, i / 50, i % 7): 3000 distinct cells.
  const auto corner = [](int i) {
    const int layer = i / 50;
    return Vector3f(float(i % 50), float(4 * layer), float(i % 7));
  };
  for (int i = 0; i < 3000; ++i) {
    const Vector3f position = corner(i);
    cache.Insert(position, direction, Vector4f(float(i), 0, 0, 0), i, -i, 1.0f);
  }
  for (int i = 0; i < 3000; ++i) {
    const Vector3f position = corner(i) + Vector3f(0.5f, 0.5f, 0.5f);
    Vector4f plane;
    int32_t value1 = 0, value2 = 0;
    ASSERT_EQ(1, cache.Find(position, direction, plane, value1, value2, 1.0f)) << i;
    EXPECT_EQ(float(i), plane.x);
    EXPECT_EQ(i, value1);
    EXPECT_EQ(-i, value2);
  }
}

// The table's empty and deleted markers are the +X keys of the cells (2147483647, 2147483647, 2147483647)
// and (0, 0, 0); those two are never cached, while the same cells in other directions are.
TEST(CollisionPlaneCache, ReservedKeysAreNeverCached) {
  const Vector3f cellZero(0.5f, 0.5f, 0.5f);
  const Vector3f farAway(1e30f, 1e30f, 1e30f);
  CollisionPlaneCache cache;
  Vector4f plane;
  int32_t value1 = 0, value2 = 0;
  for (const Vector3f& position : {cellZero, farAway}) {
    EXPECT_EQ(1, cache.Insert(position, kPlusX, Vector4f(1, 2, 3, 4), 1, 2, 1.0f));
    EXPECT_EQ(0, cache.Find(position, kPlusX, plane, value1, value2, 1.0f));
    EXPECT_EQ(1, cache.Insert(position, -kPlusX, Vector4f(1, 2, 3, 4), 1, 2, 1.0f));
    EXPECT_EQ(1, cache.Find(position, -kPlusX, plane, value1, value2, 1.0f));
  }
}

}  // namespace
