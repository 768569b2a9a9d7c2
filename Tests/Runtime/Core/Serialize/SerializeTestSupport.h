#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/CacheReaderBase.h"
#include "Runtime/Core/Serialize/MemoryCacherReadBlocks.h"
#include "Tests/Support/BlockedBytes.h"
#include "Tests/Support/TempFolder.h"

// Bytes held as a list of equal blocks, read through MemoryCacherReadBlocks.
class MemoryBlocks {
 public:
  MemoryBlocks(const std::vector<uint8_t>& bytes, size_t blockSize)
      : m_Bytes(bytes, blockSize), m_Cacher(m_Bytes.Blocks(), m_Bytes.Size(), blockSize) {}
  MemoryCacherReadBlocks& Cacher() { return m_Cacher; }

 private:
  BlockedBytes m_Bytes;
  MemoryCacherReadBlocks m_Cacher;
};

// A writer back-end that grows a list of blocks in memory.
class VectorCacheWriter : public CacheWriterBase {
 public:
  explicit VectorCacheWriter(size_t blockSize = 256) : m_BlockSize(blockSize) {}

  bool CompleteWriting(size_t totalSize) override {
    m_Total = totalSize;
    return true;
  }
  void LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end) override {
    while (m_Blocks.size() <= block)
      m_Blocks.emplace_back(m_BlockSize, uint8_t(0xCD));
    *begin = m_Blocks[block].data();
    *end = *begin + m_BlockSize;
    ++m_Locks;
  }
  void UnlockCacheBlock(size_t) override { --m_Locks; }
  size_t GetCacheSize() const override { return m_BlockSize; }
  std::string GetPathName() const override { return "memory"; }
  size_t GetFileLength() const override { return m_Total; }

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> bytes;
    for (const auto& block : m_Blocks)
      bytes.insert(bytes.end(), block.begin(), block.end());
    bytes.resize(m_Total);
    return bytes;
  }
  int LockedBlocks() const { return m_Locks; }

 private:
  size_t m_BlockSize;
  size_t m_Total = 0;
  int m_Locks = 0;
  std::vector<std::vector<uint8_t>> m_Blocks;
};

// Runs one write transfer over a value and returns the bytes.
template <class T>
std::vector<uint8_t> WriteToBytes(T& value, uint32_t options = 0, size_t blockSize = 256) {
  VectorCacheWriter writer(blockSize);
  BinaryWriteTransfer transfer(options);
  transfer.GetCachedWriter().InitWrite(writer);
  transfer.Transfer(value, "Base");
  transfer.GetCachedWriter().CompleteWriting();
  return writer.Bytes();
}

// Runs one read transfer over the bytes; returns the position reached.
template <class T>
size_t ReadFromBytes(const std::vector<uint8_t>& bytes, T& value, uint32_t options = 0,
                     size_t blockSize = 256) {
  MemoryBlocks blocks(bytes, blockSize);
  BinaryReadTransfer transfer(options);
  transfer.GetCachedReader().InitRead(blocks.Cacher(), 0, bytes.size());
  transfer.Transfer(value, "Base");
  return transfer.GetCachedReader().End();
}

inline std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> bytes;
  for (int value : values)
    bytes.push_back(static_cast<uint8_t>(value));
  return bytes;
}

// Wraps a read back-end and counts what the cursor asks of it.
class RecordingCacher : public CacheReaderBase {
 public:
  explicit RecordingCacher(CacheReaderBase& inner) : m_Inner(inner) {}
  void DirectRead(void* destination, size_t position, size_t size) override {
    directBytes += size;
    m_Inner.DirectRead(destination, position, size);
  }
  void LockCacheBlock(size_t block, const uint8_t** begin, const uint8_t** end) override {
    ++locks;
    m_Inner.LockCacheBlock(block, begin, end);
  }
  void UnlockCacheBlock(size_t block) override {
    ++unlocks;
    m_Inner.UnlockCacheBlock(block);
  }
  size_t GetCacheSize() const override { return m_Inner.GetCacheSize(); }
  std::string GetPathName() const override { return m_Inner.GetPathName(); }
  size_t GetFileLength() const override { return m_Inner.GetFileLength(); }

  size_t directBytes = 0;
  int locks = 0;
  int unlocks = 0;

 private:
  CacheReaderBase& m_Inner;
};

inline std::vector<uint8_t> CountingBytes(size_t count) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<uint8_t>(i);
  return bytes;
}
