#include "Runtime/Objects/InstanceIDMap.h"

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace {

constexpr double kEnlargeFactor = 0.5;
constexpr double kShrinkFactor = 0.2;

// The smallest power of two, at least the minimum and at least `atLeast`, that keeps `live` entries
// below half of it.
size_t BucketCountFor(size_t atLeast, size_t live) {
  size_t size = InstanceIDMap::kMinimumBucketCount;
  while (size < atLeast || static_cast<double>(live) >= static_cast<double>(size) * kEnlargeFactor)
    size *= 2;
  return size;
}

}  // namespace

InstanceIDMap::InstanceIDMap(size_t bucketCount) {
  m_BucketCount = BucketCountFor(bucketCount, 0);
  m_Buckets = AllocateBuckets(m_BucketCount);
  SetThresholds();
}

InstanceIDMap::~InstanceIDMap() {
  ORVEX_FREE(kMemSTL, m_Buckets);
}

InstanceIDMap::Bucket* InstanceIDMap::AllocateBuckets(size_t count) {
  auto* buckets = static_cast<Bucket*>(ORVEX_MALLOC(kMemSTL, count * sizeof(Bucket)));
  for (size_t i = 0; i < count; ++i)
    buckets[i] = {kEmptyKey, nullptr};
  return buckets;
}

void InstanceIDMap::SetThresholds() {
  m_EnlargeThreshold = static_cast<size_t>(static_cast<double>(m_BucketCount) * kEnlargeFactor);
  m_ShrinkThreshold = static_cast<size_t>(static_cast<double>(m_BucketCount) * kShrinkFactor);
}

bool InstanceIDMap::Insert(int32_t instanceID, Object* object) {
  ORVEX_ASSERT(instanceID != kEmptyKey && instanceID != kDeletedKey);
  ResizeForOneMore();
  const size_t mask = m_BucketCount - 1;
  size_t bucket = Hash(instanceID) & mask;
  Bucket* firstDeleted = nullptr;
  for (size_t probe = 1;; ++probe) {
    Bucket& entry = m_Buckets[bucket];
    if (entry.key == instanceID) return false;
    if (entry.key == kEmptyKey) break;
    if (m_Deleted > 0 && entry.key == kDeletedKey && firstDeleted == nullptr) firstDeleted = &entry;
    bucket = (bucket + probe) & mask;
  }
  Bucket* target = firstDeleted != nullptr ? firstDeleted : &m_Buckets[bucket];
  if (target->key == kDeletedKey)
    --m_Deleted;
  else
    ++m_Elements;
  *target = {instanceID, object};
  return true;
}

bool InstanceIDMap::Erase(int32_t instanceID) {
  if (m_Elements == m_Deleted) return false;
  const size_t mask = m_BucketCount - 1;
  size_t bucket = Hash(instanceID) & mask;
  for (size_t probe = 1;; ++probe) {
    Bucket& entry = m_Buckets[bucket];
    if (entry.key == kEmptyKey) return false;
    if (entry.key == instanceID) {
      entry = {kDeletedKey, nullptr};
      ++m_Deleted;
      m_ConsiderShrink = true;
      return true;
    }
    bucket = (bucket + probe) & mask;
  }
}

void InstanceIDMap::ResizeForOneMore() {
  if (m_ConsiderShrink) ConsiderShrink();
  if (m_Elements + 1 <= m_EnlargeThreshold) return;
  if (BucketCountFor(0, m_Elements + 1) > m_BucketCount)
    Rebuild(BucketCountFor(0, m_Elements - m_Deleted + 1));
}

void InstanceIDMap::ConsiderShrink() {
  m_ConsiderShrink = false;
  const size_t live = Size();
  if (live >= m_ShrinkThreshold || m_BucketCount <= kMinimumBucketCount) return;
  size_t size = m_BucketCount / 2;
  while (size > kMinimumBucketCount && static_cast<double>(live) < static_cast<double>(size) * kShrinkFactor)
    size /= 2;
  Rebuild(size);
}

// Live entries move to a fresh table in old bucket order; deleted buckets are left behind. The walk ends
// with the last live entry: after a mass destruction the shrink that follows finds none and reads nothing
// of the old table.
void InstanceIDMap::Rebuild(size_t requestedSize) {
  const size_t live = Size();
  const size_t newCount = BucketCountFor(requestedSize, live);
  Bucket* newBuckets = AllocateBuckets(newCount);
  const size_t mask = newCount - 1;
  size_t moved = 0;
  for (size_t i = 0; moved < live && i < m_BucketCount; ++i) {
    const Bucket& entry = m_Buckets[i];
    if (entry.key == kEmptyKey || entry.key == kDeletedKey) continue;
    size_t bucket = Hash(entry.key) & mask;
    for (size_t probe = 1; newBuckets[bucket].key != kEmptyKey; ++probe)
      bucket = (bucket + probe) & mask;
    newBuckets[bucket] = entry;
    ++moved;
  }
  ORVEX_FREE(kMemSTL, m_Buckets);
  m_Buckets = newBuckets;
  m_BucketCount = newCount;
  m_Elements = live;
  m_Deleted = 0;
  SetThresholds();
}
