#include "Runtime/Core/Math/WeldVertices.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kEndOfChain = -1;

uint32_t FloatBits(float value) {
  uint32_t bits;
  memcpy(&bits, &value, sizeof(bits));
  return bits;
}

// Equal positions have equal bits (apart from -0 and NaN, which the exact comparison settles), so they
// land in one bucket.
uint32_t PositionHash(const Vector3f& position) {
  uint32_t hash =
      (FloatBits(position.x) + FloatBits(position.y) * 11u - FloatBits(position.z) * 17u) & 0x7fffffffu;
  hash ^= (hash >> 12) ^ (hash >> 22);
  return hash;
}

size_t BucketCountFor(size_t vertexCount) {
  size_t count = 1;
  while (count < vertexCount)
    count <<= 1;
  return count;
}

bool SameAttributes(const WeldVertexAttribute& a, const WeldVertexAttribute& b) {
  return std::fabs(a.key - b.key) < 1e-6f && memcmp(a.words, b.words, sizeof(a.words)) == 0;
}

}  // namespace

bool WeldVertices(std::vector<Vector3f>& positions, std::vector<WeldVertexAttribute>* attributes,
                  std::vector<uint16_t>& indices, std::vector<uint16_t>* remap) {
  const size_t vertexCount = positions.size();
  const size_t bucketMask = BucketCountFor(vertexCount) - 1;
  std::vector<int> buckets(bucketMask + 1, kEndOfChain);
  std::vector<int> chain(vertexCount, kEndOfChain);
  std::vector<uint16_t> map(vertexCount);

  size_t kept = 0;
  for (size_t vertex = 0; vertex < vertexCount; ++vertex) {
    const Vector3f position = positions[vertex];
    const size_t bucket = PositionHash(position) & bucketMask;
    int duplicate = kEndOfChain;
    for (int candidate = buckets[bucket]; candidate != kEndOfChain; candidate = chain[size_t(candidate)]) {
      const Vector3f& other = positions[size_t(candidate)];
      if (other.x != position.x || other.y != position.y || other.z != position.z) continue;
      if (attributes != nullptr && !SameAttributes((*attributes)[size_t(candidate)], (*attributes)[vertex]))
        continue;
      duplicate = candidate;
      break;
    }
    if (duplicate != kEndOfChain) {
      map[vertex] = uint16_t(duplicate);
      continue;
    }
    positions[kept] = position;
    if (attributes != nullptr) (*attributes)[kept] = (*attributes)[vertex];
    map[vertex] = uint16_t(kept);
    chain[kept] = buckets[bucket];
    buckets[bucket] = int(kept);
    ++kept;
  }

  if (remap != nullptr) *remap = map;
  if (kept == vertexCount) return false;
  positions.resize(kept);
  if (attributes != nullptr) attributes->resize(kept);
  for (uint16_t& index : indices) {
    if (index < vertexCount) index = map[index];
  }
  return true;
}
