#include "Runtime/Core/Serialize/FileCacherRead.h"

#include <algorithm>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Serialize/Internal/PosixFile.h"

FileCacherRead::FileCacherRead(const std::string& path, size_t cacheBlockSize, size_t maximumCachedBlocks)
    : m_CacheBlockSize(cacheBlockSize),
      m_MaximumCachedBlocks(maximumCachedBlocks),
      m_FileSize(SerializeInternal::GetFileLength(path)),
      m_Path(path),
      m_File(std::make_unique<SerializeInternal::PosixFile>(path)) {
  if (!m_File->IsOpen()) ErrorString(FormatString("Could not open file %s for read", path.c_str()));
}

FileCacherRead::~FileCacherRead() {
  for (auto& entry : m_Blocks)
    ORVEX_FREE(kMemFile, entry.second.data);
}

void FileCacherRead::DirectRead(void* destination, size_t position, size_t size) {
  if (position > m_FileSize || m_FileSize - position < size)
    DebugLogMessage("m_FileSize - position < size", 0, "", __LINE__, kModeConsistencyError);
  m_File->ReadAt(destination, position, size);
}

void FileCacherRead::LockCacheBlock(size_t block, const uint8_t** begin, const uint8_t** end) {
  auto found = m_Blocks.find(block);
  if (found == m_Blocks.end()) {
    if (m_Blocks.size() >= m_MaximumCachedBlocks) EvictLeastRecentlyUsed();
    CacheBlock cached;
    cached.data = static_cast<uint8_t*>(ORVEX_MALLOC_ALIGNED(kMemFile, m_CacheBlockSize, 16));
    const size_t start = std::min(block * m_CacheBlockSize, m_FileSize);
    const size_t stop = std::min(m_FileSize, start + m_CacheBlockSize);
    if (stop > start) m_File->ReadAt(cached.data, start, stop - start);
    found = m_Blocks.emplace(block, cached).first;
  }
  CacheBlock& cached = found->second;
  cached.lastUse = ++m_UseCounter;
  ++cached.lockCount;
  const size_t start = std::min(block * m_CacheBlockSize, m_FileSize);
  *begin = cached.data;
  *end = cached.data + std::min(m_CacheBlockSize, m_FileSize - start);
}

void FileCacherRead::UnlockCacheBlock(size_t block) {
  auto found = m_Blocks.find(block);
  if (found == m_Blocks.end()) return;
  if (--found->second.lockCount == 0 && m_Blocks.size() > m_MaximumCachedBlocks) EvictLeastRecentlyUsed();
}

void FileCacherRead::EvictLeastRecentlyUsed() {
  auto victim = m_Blocks.end();
  for (auto entry = m_Blocks.begin(); entry != m_Blocks.end(); ++entry) {
    if (entry->second.lockCount == 0 &&
        (victim == m_Blocks.end() || entry->second.lastUse < victim->second.lastUse))
      victim = entry;
  }
  if (victim == m_Blocks.end()) return;
  ORVEX_FREE(kMemFile, victim->second.data);
  m_Blocks.erase(victim);
}
