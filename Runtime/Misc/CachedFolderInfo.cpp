#include "Runtime/Misc/CachedFolderInfo.h"

#include <cstddef>
#include <ctime>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Core/WebFiles/SHA1Hex.h"
#include "Runtime/Platform/PlatformServices.h"

namespace {

constexpr size_t kFirstNameLine = 3;

std::string FormatFolderInfo(const std::vector<std::string>& names, int32_t accessTime) {
  std::string text = FormatString("-1\n%i\n%i\n", accessTime, static_cast<int>(names.size()));
  for (const std::string& name : names)
    text.append(name).append("\n");
  return text;
}

}  // namespace

int32_t GetCacheTimeNow() {
  return static_cast<int32_t>(std::time(nullptr));
}

std::string GetCachedFolderName(const std::string& url, int version) {
  std::string name = GetLastPathNameComponent(url);
  name = name.substr(0, name.find('?'));
  if (version != 0) name += FormatString("@%d", version);
  return ComputeSHA1Hex(name.data(), name.size());
}

bool ReadCachedFolderInfo(const std::string& folder, int32_t* accessTime, std::vector<std::string>* names) {
  std::string text;
  if (!ReadStringFromFile(&text, AppendPathName(folder, kCachedFolderInfoName))) return false;
  // Every line ends with its line break: a file cut short would otherwise yield a cut name or time.
  if (text.empty() || text.back() != '\n') return false;
  const std::vector<std::string> lines = SplitString(text.data(), text.size(), '\n');
  if (lines.size() < kFirstNameLine || StringToInt(lines[0].c_str()) > -1) return false;
  const int declared = StringToInt(lines[2].c_str());
  const size_t count = declared > 0 ? static_cast<size_t>(declared) : 0;
  if (names != nullptr) {
    const size_t available = lines.size() - kFirstNameLine;
    if (available == 0 || available < count) return false;
    const auto first = lines.begin() + static_cast<std::ptrdiff_t>(kFirstNameLine);
    names->assign(first, first + static_cast<std::ptrdiff_t>(count));
  }
  if (accessTime != nullptr) *accessTime = StringToInt(lines[1].c_str());
  return true;
}

int WriteCachedFolderInfo(const std::string& folder, const std::vector<std::string>& names,
                          int32_t accessTime) {
  const std::string path = AppendPathName(folder, kCachedFolderInfoName);
  const std::string text = FormatFolderInfo(names, accessTime);
  File file;
  if (!file.Open(path, File::kWritePermission, File::kSilentReturnOnOpenFail | File::kRetryOnOpenFail))
    return 0;
  SetNoBackupFlag(path);
  // The bytes are buffered: a full disk often shows only when they are synced or the file is closed.
  const bool written = file.Write(text.data(), static_cast<int>(text.size())) && file.Sync();
  const bool closed = file.Close();
  return written && closed ? static_cast<int>(text.size()) : 0;
}

int WriteCachedFolderInfo(const std::string& folder, const std::vector<std::string>& names) {
  return WriteCachedFolderInfo(folder, names, GetCacheTimeNow());
}
