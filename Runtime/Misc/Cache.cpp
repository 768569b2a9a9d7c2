#include "Runtime/Misc/Cache.h"

#include <algorithm>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Misc/CachePaths.h"
#include "Runtime/Misc/CachedFolderInfo.h"

namespace {

// The decimal number after the last '@' of the folder's own name; 0 without one.
int32_t FolderVersion(const std::string& path) {
  const std::string name = GetLastPathNameComponent(path);
  const size_t at = name.rfind('@');
  return at == std::string::npos ? 0 : StringToInt(name.c_str() + at + 1);
}

}  // namespace

Cache::~Cache() {
  StopScan();
}

void Cache::StopScan() {
  m_Ready.store(true, std::memory_order_release);
  m_ScanThread.WaitForExit(true);
}

void Cache::Init(const std::string& name, bool scan) {
  StopScan();
  m_Name = name;
  {
    Mutex::AutoLock lock(m_Mutex);
    m_ExpirationDate = GetCacheTimeNow() + m_ExpirationPeriod;
    ReadCacheInfo(GetFolder(std::string(), false), &m_ExpirationDate, nullptr);
  }
  if (!scan) return;
  m_Ready.store(false, std::memory_order_release);
  {
    Mutex::AutoLock lock(m_Mutex);
    m_BytesUsed = 0;
    m_Index.clear();
  }
  if (!m_ScanThread.Run(&Cache::CacheScanThread, this)) m_Ready.store(true, std::memory_order_release);
}

int Cache::CacheScanThread(void* cache) {
  static_cast<Cache*>(cache)->ScanFolders();
  return 0;
}

void Cache::ScanFolders() {
  std::set<std::string> contents;
  GetFolderContentsAtPath(GetFolder(std::string(), false), contents);
  for (const std::string& entry : contents) {
    if (IsReady() || m_ScanThread.IsQuitSignaled()) break;
    if (IsDirectoryCreated(entry)) AddFolder(entry, GetFolderSize(entry));
  }
  // Also after an early stop: the info file records the index as far as it got.
  Mutex::AutoLock lock(m_Mutex);
  WriteInfo(false);
  m_Ready.store(true, std::memory_order_release);
}

std::string Cache::GetFolder(const std::string& name, bool create) const {
  return GetCachePath(AppendPathName(m_Name, name), create);
}

void Cache::AddFolder(const std::string& path, int32_t size) {
  int64_t accessTime = 0;
  ReadCachedFolderInfo(path, &accessTime, nullptr);
  const int64_t expiredBefore = GetCacheTimeNow() - m_ExpirationPeriod;
  if (accessTime > 0 && accessTime < expiredBefore) {
    DeleteFileOrDirectory(path);
    return;
  }
  Mutex::AutoLock lock(m_Mutex);
  m_BytesUsed += static_cast<uint64_t>(std::max(size, 0));
  m_Index.insert({path, size, FolderVersion(path), accessTime});
}

bool Cache::HasRoomLocked(uint64_t needed) const {
  return m_BytesUsed <= m_MaximumBytes && m_MaximumBytes - m_BytesUsed >= needed;
}

void Cache::SubtractBytesLocked(int32_t size) {
  const uint64_t bytes = static_cast<uint64_t>(std::max(size, 0));
  m_BytesUsed = bytes > m_BytesUsed ? 0 : m_BytesUsed - bytes;
}

bool Cache::FreeSpace(uint64_t needed) {
  Mutex::AutoLock lock(m_Mutex);
  for (auto entry = m_Index.begin(); entry != m_Index.end() && !HasRoomLocked(needed);) {
    const bool gone = !IsDirectoryCreated(entry->path);
    if (gone || (!IsFileOrDirectoryInUse(entry->path) && DeleteFileOrDirectory(entry->path))) {
      SubtractBytesLocked(entry->size);
      entry = m_Index.erase(entry);
    } else {
      ++entry;
    }
  }
  return HasRoomLocked(needed);
}

uint64_t Cache::GetBytesUsed() const {
  Mutex::AutoLock lock(m_Mutex);
  return m_BytesUsed;
}

uint64_t Cache::GetMaximumBytes() const {
  Mutex::AutoLock lock(m_Mutex);
  return m_MaximumBytes;
}

void Cache::SetMaximumBytes(uint64_t bytes) {
  Mutex::AutoLock lock(m_Mutex);
  m_MaximumBytes = bytes;
}

void Cache::UpdateTimestamp(const std::string& path, int64_t accessTime) {
  Mutex::AutoLock lock(m_Mutex);
  const auto entry = std::find_if(m_Index.begin(), m_Index.end(),
                                  [&path](const CachedFolderEntry& e) { return e.path == path; });
  if (entry == m_Index.end()) return;
  CachedFolderEntry moved = *entry;
  moved.accessTime = accessTime;
  m_Index.erase(entry);
  m_Index.insert(std::move(moved));
}

bool Cache::Clean() {
  StopScan();
  Mutex::AutoLock lock(m_Mutex);
  const std::string folder = GetFolder(std::string(), false);
  if (folder.empty() || IsFileOrDirectoryInUse(folder)) return false;
  if (!DeleteFileOrDirectory(folder)) return false;
  m_BytesUsed = 0;
  m_Index.clear();
  return true;
}

void Cache::WriteInfo(bool touch) {
  Mutex::AutoLock lock(m_Mutex);
  const std::string folder = GetFolder(std::string(), false);
  if (folder.empty() || !IsDirectoryCreated(folder)) return;
  if (touch) m_ExpirationDate = GetCacheTimeNow() + m_ExpirationPeriod;
  WriteCacheInfo(folder, m_ExpirationDate, m_Index.empty() ? 0 : m_Index.begin()->accessTime);
}

int64_t Cache::GetExpirationDate() const {
  Mutex::AutoLock lock(m_Mutex);
  return m_ExpirationDate;
}

std::vector<CachedFolderEntry> Cache::GetIndex() const {
  Mutex::AutoLock lock(m_Mutex);
  return std::vector<CachedFolderEntry>(m_Index.begin(), m_Index.end());
}
