#include "Runtime/Misc/CachePaths.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Utilities/ApplicationFolders.h"
#include "Runtime/Core/Utilities/GUID.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Platform/PlatformServices.h"

namespace {

constexpr char kCacheRootName[] = "OrvexCache";
constexpr char kTempFolderName[] = "Temp";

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
