#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The process-wide map from engine texture IDs to the devices' native textures: open addressing with
// linear probing over a power-of-two table of at least 32 buckets, grown when more than half full and
// shrunk below a fifth. Keys -1 and -2 mark empty and deleted buckets, so they cannot be stored. Used on
// the thread that owns the device.
class GfxTextureIdMap {
 public:
  static constexpr uint32_t kEmptyKey = 0xFFFFFFFFu;
  static constexpr uint32_t kDeletedKey = 0xFFFFFFFEu;

  GfxTextureIdMap();

  // The native handle of an ID, or 0 when the ID has none.
  GfxNativeHandle Find(GfxTextureId id) const;
  bool Contains(GfxTextureId id) const;
  // Inserts or replaces the mapping (IDs -1 and -2 are refused).
  void Insert(GfxTextureId id, GfxNativeHandle native);
  void Erase(GfxTextureId id);
  size_t Size() const { return m_Count; }
  size_t BucketCount() const { return m_Buckets.size(); }

 private:
  struct Bucket {
    uint32_t key;
    GfxNativeHandle value;
  };
  size_t FindBucket(GfxTextureId id) const;
  void Resize(size_t minimumBuckets);

  std::vector<Bucket> m_Buckets;
  size_t m_Count = 0;
  size_t m_Deleted = 0;
};

GfxTextureIdMap& GetGfxTextureIdMap();
