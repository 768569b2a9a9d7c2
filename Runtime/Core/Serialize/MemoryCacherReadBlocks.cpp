#include "Runtime/Core/Serialize/MemoryCacherReadBlocks.h"

#include <algorithm>

MemoryCacherReadBlocks::MemoryCacherReadBlocks(uint8_t** blocks, size_t totalSize, size_t cacheBlockSize)
    : m_Blocks(blocks), m_TotalSize(totalSize), m_CacheBlockSize(cacheBlockSize) {}

void MemoryCacherReadBlocks::DirectRead(void* destination, size_t position, size_t size) {
  ReadFileCache(*this, destination, position, size);
}

// A position exactly at the end of data that fills its last block asks for the block after it: that one
// is empty rather than read from beyond the block list.
void MemoryCacherReadBlocks::LockCacheBlock(size_t block, const uint8_t** begin, const uint8_t** end) {
  const size_t start = block * m_CacheBlockSize;
  if (start >= m_TotalSize) {
    *begin = *end = nullptr;
    return;
  }
  *begin = m_Blocks[block];
  *end = *begin + std::min(m_CacheBlockSize, m_TotalSize - start);
}
