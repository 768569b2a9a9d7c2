#include "Runtime/Misc/CachingManager.h"

#include <set>
#include <vector>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Misc/Cache.h"
#include "Runtime/Misc/CachePaths.h"
#include "Runtime/Misc/CachedFolderInfo.h"

namespace {

constexpr char kSharedCacheName[] = "Shared";

CachingManager*& CachingManagerInstance() {
  static CachingManager* manager = nullptr;
  return manager;
}

// The manager lives for the rest of the process, but a scan thread must not outlive the memory manager:
// shut-down stops it.
void StopCurrentCacheScan() {
  CachingManager* manager = CachingManagerInstance();
  if (manager != nullptr && manager->GetCurrentCache() != nullptr) manager->GetCurrentCache()->StopScan();
}

struct RegisterCachingManagerCleanup {
  RegisterCachingManagerCleanup() { RegisterRuntimeInitializeAndCleanup(nullptr, &StopCurrentCacheScan, 0); }
} g_RegisterCachingManagerCleanup;

}  // namespace

CachingManager::~CachingManager() {
  ORVEX_DELETE(m_CurrentCache, kMemManager);
}

void CachingManager::SetCurrentCache(const std::string& name, uint64_t maximumBytes) {
  ORVEX_DELETE(m_CurrentCache, kMemManager);
  m_CurrentCache = ORVEX_NEW(Cache, kMemManager);
  // Opening a cache renews its expiration date; the index is still empty, so no folder is the oldest.
  const std::string folder = GetCachePath(name, false);
  if (!folder.empty() && IsDirectoryCreated(folder))
    WriteCacheInfo(folder, GetCacheTimeNow() + Cache::kDefaultExpirationPeriod, 0);
  m_CurrentCache->SetMaximumBytes(maximumBytes);
  m_CurrentCache->Init(name, true);
}

CachingManager& GetCachingManager() {
  // A function-local static is set up exactly once even when two threads ask first at the same moment.
  static CachingManager* const manager = [] {
    CachingManager* created = new CachingManager();
    created->SetCurrentCache(kSharedCacheName, CachingManager::kSharedCacheMaximumBytes);
    CleanCacheTempFolders();
    created->m_Enabled = true;
    CachingManagerInstance() = created;
    return created;
  }();
  return *manager;
}

void CleanCacheTempFolders() {
  const std::string temp = GetCachePath("Temp", false);
  std::set<std::string> contents;
  if (temp.empty() || !GetFolderContentsAtPath(temp, contents)) return;
  for (const std::string& entry : contents) {
    const bool writerRunning =
        IsFileCreated(AppendPathName(entry, kTempFolderLockName)) && IsFileOrDirectoryInUse(entry);
    if (!writerRunning) DeleteFileOrDirectory(entry);
  }
}

bool IsVersionCached(const std::string& url, int version) {
  const std::string folder =
      GetCachingManager().GetCurrentCache()->GetFolder(GetCachedFolderName(url, version), false);
  std::vector<std::string> names;
  return !folder.empty() && ReadCachedFolderInfo(folder, nullptr, &names);
}
