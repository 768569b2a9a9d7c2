#include "Runtime/Core/Serialize/MemoryCacheReader.h"

#include <algorithm>
#include <cstring>

// Bytes past the end of the data come out as zeros; the cached reader's bounds checks stop such reads
// before they get here, this only keeps a stray caller inside the array.
void MemoryCacheReader::DirectRead(void* destination, size_t position, size_t size) {
  const size_t length = m_Data.size();
  const size_t available = position < length ? std::min(size, length - position) : 0;
  if (available > 0) memcpy(destination, m_Data.data() + position, available);
  memset(static_cast<uint8_t*>(destination) + available, 0, size - available);
}

void MemoryCacheReader::LockCacheBlock(size_t block, const uint8_t** begin, const uint8_t** end) {
  ++m_LockedBlocks;
  const size_t start = block * kCacheBlockSize;
  if (start >= m_Data.size()) {
    *begin = *end = nullptr;
    return;
  }
  *begin = m_Data.data() + start;
  *end = *begin + std::min(kCacheBlockSize, m_Data.size() - start);
}
