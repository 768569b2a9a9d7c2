#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Runtime/Core/Serialize/CacheReaderBase.h"

namespace SerializeInternal {
class PosixFile;
}

// Reads a file through a small cache of fixed-size blocks, evicting the least recently locked unlocked
// block when the cache is full. Blocks that are locked are never evicted, so the cache may hold more
// than its maximum for a while.
class FileCacherRead : public CacheReaderBase {
 public:
  FileCacherRead(const std::string& path, size_t cacheBlockSize, size_t maximumCachedBlocks);
  ~FileCacherRead() override;

  void DirectRead(void* destination, size_t position, size_t size) override;
  void LockCacheBlock(size_t block, const uint8_t** begin, const uint8_t** end) override;
  void UnlockCacheBlock(size_t block) override;
  size_t GetCacheSize() const override { return m_CacheBlockSize; }
  std::string GetPathName() const override { return m_Path; }
  size_t GetFileLength() const override { return m_FileSize; }

  size_t GetCachedBlockCount() const { return m_Blocks.size(); }
  bool IsBlockCached(size_t block) const { return m_Blocks.count(block) != 0; }

 private:
  struct CacheBlock {
    uint8_t* data = nullptr;
    int lockCount = 0;
    uint32_t lastUse = 0;
  };

  void EvictLeastRecentlyUsed();

  std::map<size_t, CacheBlock> m_Blocks;
  size_t m_CacheBlockSize;
  size_t m_MaximumCachedBlocks;
  size_t m_FileSize;
  uint32_t m_UseCounter = 0;
  std::string m_Path;
  std::unique_ptr<SerializeInternal::PosixFile> m_File;
};
