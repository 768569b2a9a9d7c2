#pragma once

#include <cstdint>
#include <memory>

struct Vector3f;
struct Vector4f;

// Remembers the collision plane that a ray cast found for a particle, keyed by the grid cell of the
// particle's position and the dominant axis of its movement, so that later particles in the same cell moving
// the same way reuse the plane instead of casting again. Cells are cellSize wide and deep and four times as
// tall.
//
// The table is an open-addressing hash map (32 buckets at first, doubled at half occupancy) that reserves
// two key values as its empty and deleted markers: the keys of the cells (2147483647, 2147483647, 2147483647)
// and (0, 0, 0), each moving along +X. Positions with those keys are never cached. Not thread-safe.
class CollisionPlaneCache {
 public:
  CollisionPlaneCache();
  ~CollisionPlaneCache();
  CollisionPlaneCache(const CollisionPlaneCache&) = delete;
  CollisionPlaneCache& operator=(const CollisionPlaneCache&) = delete;

  // Stores the plane (four floats, as the caller keeps them) and the caller's two values (for example the
  // collider the plane came from) under the key of (position, direction), replacing an entry already there.
  // Returns 1.
  int Insert(const Vector3f& position, const Vector3f& direction, const Vector4f& plane, int32_t value1,
             int32_t value2, float cellSize);
  // Returns 1 and copies the stored plane and values out when the key of (position, direction) is present;
  // else 0 with the outputs untouched.
  int Find(const Vector3f& position, const Vector3f& direction, Vector4f& plane, int32_t& value1,
           int32_t& value2, float cellSize) const;

  // The 64-bit key (low word in the low 32 bits): the MurmurHash64A of the cell's three int32 (little-endian)
  // with the seed 0xDEADBEEF186726FE, with the direction code XORed into the low word. The code is 0 or 1
  // for +X or -X when |x| is the largest component (ties go to x, then y), 2 or 3 for Y, 4 or 5 for Z; a zero
  // direction gives 1. Coordinates that do not fit an int32 cell saturate (NaN gives cell 0).
  static uint64_t MakeKey(const Vector3f& position, const Vector3f& direction, float cellSize);

 private:
  struct Table;
  std::unique_ptr<Table> m_Table;
};
