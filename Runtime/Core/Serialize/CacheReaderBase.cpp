#include "Runtime/Core/Serialize/CacheReaderBase.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/Log.h"

const void* CacheReaderBase::GetAddressOfMemory() {
  ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
  return nullptr;
}

void* CacheWriterBase::GetAddressOfMemory() {
  ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
  return nullptr;
}

void ReadFileCache(CacheReaderBase& cacher, void* destination, size_t position, size_t size) {
  if (size == 0) return;
  auto* out = static_cast<uint8_t*>(destination);
  const size_t blockSize = cacher.GetCacheSize();
  const size_t end = position + size;
  for (size_t block = position / blockSize; block <= (end - 1) / blockSize; ++block) {
    const uint8_t* begin = nullptr;
    const uint8_t* blockEnd = nullptr;
    cacher.LockCacheBlock(block, &begin, &blockEnd);
    const size_t blockStart = block * blockSize;
    const size_t from = std::max(position, blockStart);
    const size_t to = std::min(end, blockStart + blockSize);
    const size_t valid = std::min(to, blockStart + static_cast<size_t>(blockEnd - begin));
    if (valid > from) memcpy(out + (from - position), begin + (from - blockStart), valid - from);
    if (to > std::max(valid, from))
      memset(out + (std::max(valid, from) - position), 0, to - std::max(valid, from));
    cacher.UnlockCacheBlock(block);
  }
}
