#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Core/Serialize/CacheReaderBase.h"
#include "Runtime/Core/Memory/DynamicArray.h"

// Reads an object's serialized image straight out of a byte array in memory, in 256-byte blocks. The array
// is not owned and must outlive the reader.
class MemoryCacheReader : public CacheReaderBase {
 public:
  static constexpr size_t kCacheBlockSize = 256;

  explicit MemoryCacheReader(const DynamicArray<uint8_t>& data) : m_Data(data) {}

  void DirectRead(void* destination, size_t position, size_t size) override;
  // A block at or past the end of the data has no bytes.
  void LockCacheBlock(size_t block, const uint8_t** begin, const uint8_t** end) override;
  void UnlockCacheBlock(size_t) override { --m_LockedBlocks; }
  size_t GetCacheSize() const override { return kCacheBlockSize; }
  std::string GetPathName() const override { return "MemoryStream"; }
  size_t GetFileLength() const override { return m_Data.size(); }
  const void* GetAddressOfMemory() override { return m_Data.data(); }

  int GetLockedBlockCount() const { return m_LockedBlocks; }

 private:
  const DynamicArray<uint8_t>& m_Data;
  int m_LockedBlocks = 0;
};
