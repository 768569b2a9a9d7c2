#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Core/Serialize/CacheReaderBase.h"
#include "Runtime/Core/Memory/DynamicArray.h"

// Writes an object's serialized image into a byte array in memory, in 256-byte blocks. The array grows
// at least by doubling while writing and is trimmed to the written size at the end. It is not owned and
// must outlive the writer.
class MemoryCacheWriter : public CacheWriterBase {
 public:
  static constexpr size_t kCacheBlockSize = 256;

  explicit MemoryCacheWriter(DynamicArray<uint8_t>& data) : m_Data(data) {}

  bool CompleteWriting(size_t totalSize) override;
  void LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end) override;
  void UnlockCacheBlock(size_t) override { --m_LockedBlocks; }
  size_t GetCacheSize() const override { return kCacheBlockSize; }
  std::string GetPathName() const override { return "MemoryStream"; }
  size_t GetFileLength() const override { return m_Data.size(); }

  int GetLockedBlockCount() const { return m_LockedBlocks; }

 private:
  DynamicArray<uint8_t>& m_Data;
  int m_LockedBlocks = 0;
};
