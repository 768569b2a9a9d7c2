#include "Runtime/Core/Utilities/ApplicationFolders.h"

#include <sys/stat.h>

#include <cerrno>

#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Platform/PlatformServices.h"

namespace {

bool IsDirectory(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string ExistingFolderOrEmpty(const std::string& folder) {
  if (folder.empty() || !CreateFolderWithParents(folder)) return std::string();
  return folder;
}

}  // namespace

bool CreateFolderWithParents(const std::string& path) {
  if (path.empty()) return false;
  if (IsDirectory(path)) return true;
  const std::string parent = DeleteLastPathNameComponent(path);
  if (!parent.empty() && !CreateFolderWithParents(parent)) return false;
  // Another thread or process may create it at the same moment: that is success too.
  return mkdir(path.c_str(), 0755) == 0 || (errno == EEXIST && IsDirectory(path));
}

namespace Application {

std::string GetDataPath() {
  return AppendPathName(GetApplicationBundlePath(), "Data");
}

std::string GetStreamingAssetsPath() {
  return AppendPathName(GetDataPath(), "Raw");
}

std::string GetPersistentDataPath() {
  return ExistingFolderOrEmpty(GetDocumentsFolderPath());
}

std::string GetTemporaryCachePath() {
  return ExistingFolderOrEmpty(GetCachesFolderPath());
}

}  // namespace Application
