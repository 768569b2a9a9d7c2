#include "Runtime/Core/Serialize/MemoryCacheWriter.h"

#include <algorithm>

bool MemoryCacheWriter::CompleteWriting(size_t totalSize) {
  if (!m_Data.resize_uninitialized(totalSize)) return false;
  m_Data.shrink_to_fit();
  return true;
}

void MemoryCacheWriter::LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end) {
  ++m_LockedBlocks;
  const size_t start = block * kCacheBlockSize;
  const size_t size = std::max(m_Data.size(), start + kCacheBlockSize);
  // Geometric growth keeps a long write linear; the array is trimmed once writing completes.
  if (size > m_Data.capacity() && !m_Data.reserve(std::max(size, m_Data.capacity() * 2))) {
    *begin = *end = nullptr;
    return;
  }
  m_Data.resize_uninitialized(size);
  *begin = m_Data.data() + start;
  *end = *begin + kCacheBlockSize;
}
