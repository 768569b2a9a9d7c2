#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Core/Serialize/CacheReaderBase.h"

// Reads data already in memory as a list of equal-sized blocks (the last one may be short). The blocks are
// not owned.
class MemoryCacherReadBlocks : public CacheReaderBase {
 public:
  MemoryCacherReadBlocks(uint8_t** blocks, size_t totalSize, size_t cacheBlockSize);

  void DirectRead(void* destination, size_t position, size_t size) override;
  void LockCacheBlock(size_t block, const uint8_t** begin, const uint8_t** end) override;
  void UnlockCacheBlock(size_t) override {}
  size_t GetCacheSize() const override { return m_CacheBlockSize; }
  std::string GetPathName() const override { return "none"; }
  size_t GetFileLength() const override { return m_TotalSize; }
  const void* GetAddressOfMemory() override { return m_Blocks[0]; }

 private:
  uint8_t** m_Blocks;
  size_t m_TotalSize;
  size_t m_CacheBlockSize;
};
