#include "Runtime/Core/Utilities/CollisionPlaneCache.h"

#include <sparsehash/dense_hash_map>

#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <new>
#include <utility>

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Utilities/Hash.h"

// The types of the table's map live in a named namespace: the table is a member of an exported class, so its
// field types must not have internal linkage.
namespace collision_plane_cache {

struct CachedPlane {
  Vector4f plane;
  int32_t value1;
  int32_t value2;
};

// The table's buckets are charged to the engine's container label, like every other hash map bucket array.
template <class T>
struct STLLabelAllocator {
  using value_type = T;
  using size_type = size_t;
  using difference_type = ptrdiff_t;
  using pointer = T*;
  using const_pointer = const T*;
  using reference = T&;
  using const_reference = const T&;
  template <class U>
  struct rebind {
    using other = STLLabelAllocator<U>;
  };

  STLLabelAllocator() = default;
  template <class U>
  STLLabelAllocator(const STLLabelAllocator<U>&) {}

  // An allocator may not hand out null; the memory manager gives null once it has reported running out.
  pointer allocate(size_type count, const void* = nullptr) {
    if (count > max_size()) throw std::bad_alloc();
    void* memory = ORVEX_MALLOC(kMemSTL, count * sizeof(T));
    if (memory == nullptr) throw std::bad_alloc();
    return static_cast<pointer>(memory);
  }
  void deallocate(pointer p, size_type) { ORVEX_FREE(kMemSTL, p); }
  size_type max_size() const { return std::numeric_limits<size_type>::max() / sizeof(T); }
  void construct(pointer p, const T& value) { new (p) T(value); }
  void destroy(pointer p) { p->~T(); }

  template <class U>
  bool operator==(const STLLabelAllocator<U>&) const {
    return true;
  }
  template <class U>
  bool operator!=(const STLLabelAllocator<U>&) const {
    return false;
  }
};

// Hashing by the high word alone is enough: the key is already a well-mixed hash, and its low word carries
// the direction code, which would only separate the directions of one cell.
struct HighWordHash {
  size_t operator()(uint64_t key) const { return static_cast<size_t>(key >> 32); }
};

}  // namespace collision_plane_cache

namespace {

using collision_plane_cache::CachedPlane;
using collision_plane_cache::HighWordHash;
using collision_plane_cache::STLLabelAllocator;

constexpr uint32_t kKeySeedLow = 0x186726FEu;
constexpr uint32_t kKeySeedHigh = 0xDEADBEEFu;

// Float to int32 as the device's conversion does it: saturating, with NaN giving 0. A plain cast of a value
// out of range would be undefined.
int32_t FloorToCell(float value) {
  const float floored = std::floor(value);
  if (std::isnan(floored)) return 0;
  if (floored >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (floored < -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(floored);
}

uint32_t DirectionCode(const Vector3f& d) {
  const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
  if (ax >= ay && ax >= az) return d.x > 0.0f ? 0 : 1;
  if (ay >= az) return d.y > 0.0f ? 2 : 3;
  return d.z > 0.0f ? 4 : 5;
}

uint64_t KeyOfCell(const int32_t cell[3], uint32_t directionCode) {
  unsigned char bytes[12];
  for (int axis = 0; axis < 3; ++axis) {
    const auto word = static_cast<uint32_t>(cell[axis]);
    for (int b = 0; b < 4; ++b)
      bytes[4 * axis + b] = static_cast<unsigned char>(word >> (8 * b));
  }
  return MurmurHash64A(bytes, sizeof(bytes), kKeySeedLow, kKeySeedHigh) ^ directionCode;
}

uint64_t ReservedKey(int32_t cellCoordinate) {
  const int32_t cell[3] = {cellCoordinate, cellCoordinate, cellCoordinate};
  return KeyOfCell(cell, 0);
}

}  // namespace

struct CollisionPlaneCache::Table {
  // The map marks free and erased buckets with these two keys, so they can never be stored.
  const uint64_t emptyKey = ReservedKey(std::numeric_limits<int32_t>::max());
  const uint64_t deletedKey = ReservedKey(0);
  google::dense_hash_map<uint64_t, CachedPlane, HighWordHash, std::equal_to<uint64_t>,
                         STLLabelAllocator<std::pair<const uint64_t, CachedPlane>>>
      map;

  Table() {
    map.set_empty_key(emptyKey);
    map.set_deleted_key(deletedKey);
  }
  bool IsReserved(uint64_t key) const { return key == emptyKey || key == deletedKey; }
};

CollisionPlaneCache::CollisionPlaneCache() : m_Table(std::make_unique<Table>()) {}
CollisionPlaneCache::~CollisionPlaneCache() = default;

uint64_t CollisionPlaneCache::MakeKey(const Vector3f& position, const Vector3f& direction, float cellSize) {
  const int32_t cell[3] = {FloorToCell(position.x / cellSize), FloorToCell(position.y / (4.0f * cellSize)),
                           FloorToCell(position.z / cellSize)};
  return KeyOfCell(cell, DirectionCode(direction));
}

int CollisionPlaneCache::Insert(const Vector3f& position, const Vector3f& direction, const Vector4f& plane,
                                int32_t value1, int32_t value2, float cellSize) {
  const uint64_t key = MakeKey(position, direction, cellSize);
  if (m_Table->IsReserved(key)) return 1;  // such a cell simply goes uncached
  try {
    m_Table->map[key] = CachedPlane{plane, value1, value2};
  } catch (const std::bad_alloc&) {
    // Out of memory (already reported): the table grows by building a new one and swapping, so the old one
    // is intact and the plane just goes uncached.
  }
  return 1;
}

int CollisionPlaneCache::Find(const Vector3f& position, const Vector3f& direction, Vector4f& plane,
                              int32_t& value1, int32_t& value2, float cellSize) const {
  const uint64_t key = MakeKey(position, direction, cellSize);
  if (m_Table->IsReserved(key)) return 0;
  const auto found = m_Table->map.find(key);
  if (found == m_Table->map.end()) return 0;
  plane = found->second.plane;
  value1 = found->second.value1;
  value2 = found->second.value2;
  return 1;
}
