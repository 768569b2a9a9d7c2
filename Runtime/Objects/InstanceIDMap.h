#pragma once

#include <cstddef>
#include <cstdint>

class Object;

// Open-addressing map from instance ID to object, the engine's most used lookup. Buckets hold {key,
// object}; two keys are reserved (-1 empty, -2 deleted), which no instance ID can be. The bucket count
// is a power of two, never below 32; the table grows when it would pass half full and shrinks (on the
// next insertion after an erase) when fewer than a fifth of its buckets hold live entries. Probing is
// quadratic by triangular steps. The map owns its buckets, never the objects.
class InstanceIDMap {
 public:
  static constexpr int32_t kEmptyKey = -1;
  static constexpr int32_t kDeletedKey = -2;
  static constexpr size_t kMinimumBucketCount = 32;

  explicit InstanceIDMap(size_t bucketCount = kMinimumBucketCount);
  ~InstanceIDMap();
  InstanceIDMap(const InstanceIDMap&) = delete;
  InstanceIDMap& operator=(const InstanceIDMap&) = delete;

  // Null when absent. Inline: one hash and usually one probe.
  Object* Find(int32_t instanceID) const {
    if (m_Elements == m_Deleted) return nullptr;
    const size_t mask = m_BucketCount - 1;
    size_t bucket = Hash(instanceID) & mask;
    for (size_t probe = 1;; ++probe) {
      const Bucket& entry = m_Buckets[bucket];
      if (entry.key == instanceID) return entry.object;
      if (entry.key == kEmptyKey) return nullptr;
      bucket = (bucket + probe) & mask;
    }
  }
  // Starts loading the ID's first bucket into the cache. A loop over many IDs asks for an ID a few
  // iterations ahead of its lookup, so that the misses of a large table overlap instead of queueing.
  void Prefetch(int32_t instanceID) const {
    if (m_Buckets != nullptr) __builtin_prefetch(&m_Buckets[Hash(instanceID) & (m_BucketCount - 1)]);
  }
  // False, with the stored object kept, when the ID is already present.
  bool Insert(int32_t instanceID, Object* object);
  // False when absent.
  bool Erase(int32_t instanceID);

  size_t Size() const { return m_Elements - m_Deleted; }
  size_t BucketCount() const { return m_BucketCount; }

  // Visits live entries in bucket order (an order set by the hash and the table's history, not the IDs).
  template <class Visitor>
  void ForEach(Visitor&& visit) const {
    for (size_t i = 0; i < m_BucketCount; ++i) {
      if (m_Buckets[i].key != kEmptyKey && m_Buckets[i].key != kDeletedKey)
        visit(m_Buckets[i].key, m_Buckets[i].object);
    }
  }

  static uint32_t Hash(int32_t instanceID) {
    uint32_t k = static_cast<uint32_t>(instanceID);
    k = k * 4097u + 0x7ed55d16u;
    k = k ^ (k >> 19) ^ 0xc761c23cu;
    const uint32_t m = k * 33u;
    k = (m - 369570787u) ^ ((m + 0x165667b1u) << 9);
    k = k * 9u - 42973499u;
    k = k ^ (k >> 16) ^ 0xb55a4f09u;
    return k;
  }

 private:
  struct Bucket {
    int32_t key;
    Object* object;
  };

  void ResizeForOneMore();
  void ConsiderShrink();
  void Rebuild(size_t requestedSize);
  void SetThresholds();
  static Bucket* AllocateBuckets(size_t count);

  Bucket* m_Buckets = nullptr;
  size_t m_BucketCount = 0;
  size_t m_Elements = 0;  // live plus deleted buckets
  size_t m_Deleted = 0;
  size_t m_EnlargeThreshold = 0;
  size_t m_ShrinkThreshold = 0;
  bool m_ConsiderShrink = false;
};
