#include "Runtime/Misc/CachePaths.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "Runtime/Core/Files/FileLock.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Utilities/ApplicationFolders.h"
#include "Runtime/Core/Utilities/GUID.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Platform/PlatformServices.h"

namespace {

constexpr char kCacheRootName[] = "OrvexCache";
constexpr char kTempFolderName[] = "Temp";
// A publication takes a few renames; another process's is waited for this long at most.
constexpr double kPublishLockTimeoutSeconds = 30.0;

// Sizes of regular files and folders below path, without following links (a link loop must not recurse).
int64_t FolderBytes(const std::string& path) {
  std::set<std::string> contents;
  if (!GetFolderContentsAtPath(path, contents)) return 0;
  int64_t bytes = 0;
  for (const std::string& entry : contents) {
    struct stat status;
    if (lstat(entry.c_str(), &status) != 0) continue;
    if (S_ISDIR(status.st_mode))
      bytes += FolderBytes(entry);
    else if (S_ISREG(status.st_mode))
      bytes += status.st_size;
  }
  return bytes;
}

// Moves a cached folder out of the way into a new temporary folder; the path it is now at, or empty.
std::string MoveAside(const std::string& target) {
  std::string aside = GetCacheTempFolder();
  if (aside.empty() || MoveFileOrDirectory(target, aside)) return aside;
  DeleteFileOrDirectory(aside);
  return std::string();
}

// The rename that published or removed a folder is made durable with its parent's entries.
void SyncParentFolder(const std::string& path) {
  SyncDirectory(DeleteLastPathNameComponent(path));
}

PublishResult ReplaceCachedFolder(const std::string& folder, const std::string& target) {
  // Swapped in one step where the file system can; the older copy then sits where the new one was.
  if (ExchangeFileOrDirectory(folder, target)) {
    DeleteFileOrDirectory(folder);
    return PublishResult::kPublished;
  }
  const std::string aside = MoveAside(target);
  if (aside.empty()) return PublishResult::kCantRemoveExisting;
  if (!MoveFileOrDirectory(folder, target)) {
    MoveFileOrDirectory(aside, target);
    return PublishResult::kCantMove;
  }
  DeleteFileOrDirectory(aside);
  return PublishResult::kPublished;
}

}  // namespace

std::string GetCacheRootFolder() {
  const std::string caches = GetCachesFolderPath();
  return caches.empty() ? std::string() : AppendPathName(caches, kCacheRootName);
}

std::string GetCachePath(const std::string& name, bool create) {
  std::string root = GetCacheRootFolder();
  if (root.empty()) return std::string();
  if (name.empty() && !create) return root;
  std::string path = AppendPathName(root, name);
  if (create && !CreateFolderWithParents(path)) return std::string();
  return path;
}

std::string GetCacheTempFolder() {
  GUID guid;
  GenerateGUID(guid);
  return GetCachePath(AppendPathName(kTempFolderName, GUIDToString(guid)), true);
}

int32_t GetFolderSize(const std::string& path) {
  if (!IsDirectoryCreated(path)) return 0;
  return static_cast<int32_t>(std::min<int64_t>(FolderBytes(path), INT32_MAX));
}

PublishResult PublishCachedFolder(const std::string& folder, const std::string& target) {
  FileLock lock;
  if (!lock.Lock(target + ".lock", kPublishLockTimeoutSeconds)) return PublishResult::kCantMove;
  PublishResult result = PublishResult::kPublished;
  if (IsDirectoryCreated(target))
    result = ReplaceCachedFolder(folder, target);
  else if (!MoveFileOrDirectory(folder, target))
    result = PublishResult::kCantMove;
  if (result == PublishResult::kPublished) SyncParentFolder(target);
  lock.Unlock(true);
  return result;
}

bool RemoveCachedFolder(const std::string& target) {
  // Without the cache folder there is nothing to remove, and no lock file could be made to wait on.
  if (!IsDirectoryCreated(DeleteLastPathNameComponent(target))) return true;
  FileLock lock;
  if (!lock.Lock(target + ".lock", kPublishLockTimeoutSeconds)) return false;
  bool removed = true;
  if (IsDirectoryCreated(target)) {
    const std::string aside = MoveAside(target);
    removed = !aside.empty();
    if (removed) DeleteFileOrDirectory(aside);
  }
  lock.Unlock(true);
  return removed;
}
