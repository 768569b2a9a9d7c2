#include "Runtime/GfxDevice/GfxTextureIdMap.h"

namespace {

constexpr size_t kMinimumBuckets = 32;
constexpr size_t kNotFound = static_cast<size_t>(-1);

size_t BucketCountFor(size_t entries) {
  size_t buckets = kMinimumBuckets;
  while (buckets < entries * 2 + 1)
    buckets *= 2;
  return buckets;
}

// Texture IDs come from a counter; a multiplicative hash spreads consecutive IDs over the table.
size_t HashOf(GfxTextureId id, size_t mask) {
  return (size_t{id} * 2654435761u) & mask;
}

}  // namespace

GfxTextureIdMap::GfxTextureIdMap() : m_Buckets(kMinimumBuckets, Bucket{kEmptyKey, 0}) {}

size_t GfxTextureIdMap::FindBucket(GfxTextureId id) const {
  const size_t mask = m_Buckets.size() - 1;
  for (size_t probe = 0, bucket = HashOf(id, mask); probe < m_Buckets.size();
       ++probe, bucket = (bucket + 1) & mask) {
    if (m_Buckets[bucket].key == id) return bucket;
    if (m_Buckets[bucket].key == kEmptyKey) return kNotFound;
  }
  return kNotFound;
}

GfxNativeHandle GfxTextureIdMap::Find(GfxTextureId id) const {
  const size_t bucket = FindBucket(id);
  return bucket == kNotFound ? 0 : m_Buckets[bucket].value;
}

bool GfxTextureIdMap::Contains(GfxTextureId id) const {
  return FindBucket(id) != kNotFound;
}

void GfxTextureIdMap::Insert(GfxTextureId id, GfxNativeHandle native) {
  if (id == kEmptyKey || id == kDeletedKey) return;
  if (const size_t existing = FindBucket(id); existing != kNotFound) {
    m_Buckets[existing].value = native;
    return;
  }
  if ((m_Count + m_Deleted + 1) * 2 > m_Buckets.size()) Resize(BucketCountFor(m_Count + 1));
  const size_t mask = m_Buckets.size() - 1;
  size_t bucket = HashOf(id, mask);
  while (m_Buckets[bucket].key != kEmptyKey && m_Buckets[bucket].key != kDeletedKey)
    bucket = (bucket + 1) & mask;
  if (m_Buckets[bucket].key == kDeletedKey) --m_Deleted;
  m_Buckets[bucket] = {id, native};
  ++m_Count;
}

void GfxTextureIdMap::Erase(GfxTextureId id) {
  const size_t bucket = FindBucket(id);
  if (bucket == kNotFound) return;
  m_Buckets[bucket] = {kDeletedKey, 0};
  --m_Count;
  ++m_Deleted;
  if (m_Buckets.size() > kMinimumBuckets && m_Count * 5 < m_Buckets.size()) Resize(BucketCountFor(m_Count));
}

void GfxTextureIdMap::Resize(size_t minimumBuckets) {
  std::vector<Bucket> old(minimumBuckets, Bucket{kEmptyKey, 0});
  old.swap(m_Buckets);
  m_Count = 0;
  m_Deleted = 0;
  for (const Bucket& bucket : old)
    if (bucket.key != kEmptyKey && bucket.key != kDeletedKey) Insert(bucket.key, bucket.value);
}

GfxTextureIdMap& GetGfxTextureIdMap() {
  static GfxTextureIdMap map;
  return map;
}
