#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Serialize/ResourceImage.h"

class CacheReaderBase;

// A cursor over one locked block of a cache back-end, bound to the byte range of the object being read.
// Typed reads stay inside the block (a copy and an increment); block crossings and every read that could
// leave the range go through the checked slow path. A reader that leaves its range reports once, stops
// reading and yields zeros for the rest of its life.
class CachedReader {
 public:
  CachedReader() = default;
  ~CachedReader();
  CachedReader(const CachedReader&) = delete;
  CachedReader& operator=(const CachedReader&) = delete;

  // Binds to a back-end and the byte range [position, position + size); alignment counts from 0 again.
  void InitRead(CacheReaderBase& cacher, size_t position, size_t size);
  // Align4 pads to multiples of 4 counted from this position: the first byte of the serialized file being
  // read, which need not be aligned within its back-end (a file inside a downloaded bundle starts wherever
  // the bundle's directory put it).
  void SetAlignmentOrigin(size_t origin) { m_AlignmentOrigin = origin; }
  // Releases the block and returns the absolute position reached, for the caller's layout check.
  size_t End();

  void SetPosition(size_t position);
  size_t GetPosition() const { return m_Block * m_BlockSize + m_Offset; }
  // Bytes of the range not yet read.
  size_t GetBytesRemaining() const;
  bool IsOutOfBounds() const { return m_OutOfBounds; }
  CacheReaderBase* GetCacher() const { return m_Cacher; }

  void Read(void* destination, size_t size);
  // A read of at most one block that may straddle a block boundary.
  void ReadAcrossBlocks(void* destination, size_t size);
  template <class T>
  void Read(T& value) {
    if (m_Offset + sizeof(T) <= m_Valid) {
      memcpy(&value, m_Begin + m_Offset, sizeof(T));
      m_Offset += sizeof(T);
    } else {
      ReadAcrossBlocks(&value, sizeof(T));
    }
  }
  void Skip(size_t count);
  // 4-byte alignment of the position counted from the alignment origin (block sizes are multiples of 4,
  // so the block's own offset does not change the padding).
  void Align4() { m_Offset += (m_AlignmentOrigin - m_Offset) & size_t(3); }

  // A count read from the data must be satisfiable by what is left of the range, at the smallest binary
  // size an element can have, before anything is allocated for it. A count that cannot be is reported as
  // an out-of-bounds read and makes the reader yield zeros from then on.
  bool CheckArrayCount(int32_t count, size_t minimumElementSize);

  // Resource images: the group of the file being read, and the one a class routine has made active.
  void SetResourceImageGroup(const ResourceImageGroup& group) { m_ResourceImageGroup = group; }
  void SetActiveResourceImage(ResourceImageSlot slot) {
    m_ActiveResourceImage = m_ResourceImageGroup.resourceImages[slot];
  }
  void ClearActiveResourceImage() { m_ActiveResourceImage = nullptr; }
  ResourceImage* GetActiveResourceImage() const { return m_ActiveResourceImage; }
  bool HasActiveResourceImage() const { return m_ActiveResourceImage != nullptr; }
  // The bytes [offset, offset + size) of the active image; null (reported when no image is active) when
  // it does not hold them.
  const void* FetchResourceImageData(size_t offset, size_t size);
  StreamingInfo GetStreamingInfo(size_t offset, size_t size) const;

 private:
  void LockBlock(size_t block);
  void UnlockBlock();
  bool CheckBounds(size_t position, size_t size);
  void ReportOutOfBounds(size_t left, const char* relation, size_t right);

  const uint8_t* m_Begin = nullptr;
  size_t m_Offset = 0;  // cursor inside the locked block; may run past m_Valid after a direct read
  size_t m_Valid = 0;   // bytes of the block the cursor may copy from without a check
  CacheReaderBase* m_Cacher = nullptr;
  size_t m_Block = 0;
  bool m_HasLock = false;
  size_t m_BlockSize = 0;
  size_t m_RangeStart = 0;
  size_t m_RangeEnd = 0;
  size_t m_AlignmentOrigin = 0;
  bool m_OutOfBounds = false;
  ResourceImage* m_ActiveResourceImage = nullptr;
  ResourceImageGroup m_ResourceImageGroup;
};
