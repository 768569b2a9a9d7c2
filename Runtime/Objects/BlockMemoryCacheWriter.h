#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Core/Memory/MemoryLabels.h"
#include "Runtime/Core/Serialize/CacheReaderBase.h"
#include "Runtime/Core/Memory/DynamicArray.h"

// An in-memory stream of fixed 256-byte blocks, meant to be written again and again: each object of an
// instantiation is written into it from position 0 and read back through MemoryCacherReadBlocks over
// GetBlocks(). Blocks are kept from one object to the next; CompleteWriting trims or extends the list to
// the size written.
class BlockMemoryCacheWriter : public CacheWriterBase {
 public:
  static constexpr size_t kBlockSize = 256;

  // The blocks come from the label; the list of block pointers is charged to "File".
  explicit BlockMemoryCacheWriter(MemLabel label);
  ~BlockMemoryCacheWriter() override;
  BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
  BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

  // Records the size and keeps size / 256 + 1 blocks.
  bool CompleteWriting(size_t size) override;
  void LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end) override;
  void UnlockCacheBlock(size_t /*block*/) override { --m_LockCount; }
  size_t GetCacheSize() const override { return kBlockSize; }
  std::string GetPathName() const override { return "MemoryStream"; }
  size_t GetFileLength() const override { return m_Size; }

  // The blocks in stream order.
  uint8_t** GetBlocks() { return m_Blocks.data(); }
  size_t GetBlockCount() const { return m_Blocks.size(); }
  int GetLockCount() const { return m_LockCount; }

 private:
  void ResizeBlockList(size_t count);

  size_t m_Size = 0;
  int m_LockCount = 0;
  MemLabel m_Label;
  DynamicArray<uint8_t*> m_Blocks{kMemFile};
};
