#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class CacheWriterBase;

// The writing cursor: appends into one locked block of a cache back-end, moving to the next block when
// the current one is full.
class CachedWriter {
 public:
  CachedWriter() = default;
  ~CachedWriter();
  CachedWriter(const CachedWriter&) = delete;
  CachedWriter& operator=(const CachedWriter&) = delete;

  void InitWrite(CacheWriterBase& cacher);
  // Releases the block and tells the back-end the total size written.
  bool CompleteWriting();

  void SetPosition(size_t position);
  size_t GetPosition() const { return m_Block * m_BlockSize + m_Offset; }
  CacheWriterBase* GetCacher() const { return m_Cacher; }

  void Write(const void* source, size_t size);
  // A write of at most one block that may straddle a block boundary.
  void WriteAcrossBlocks(const void* source, size_t size);
  template <class T>
  void Write(const T& value) {
    if (m_Offset + sizeof(T) < m_Valid) {
      memcpy(m_Begin + m_Offset, &value, sizeof(T));
      m_Offset += sizeof(T);
    } else {
      WriteAcrossBlocks(&value, sizeof(T));
    }
  }
  // Pads with zero bytes to the next multiple of 4.
  void Align4();

 private:
  void LockBlock(size_t block);
  void UnlockBlock();

  uint8_t* m_Begin = nullptr;
  size_t m_Offset = 0;
  size_t m_Valid = 0;
  size_t m_Block = 0;
  size_t m_BlockSize = 0;
  bool m_HasLock = false;
  CacheWriterBase* m_Cacher = nullptr;
};
