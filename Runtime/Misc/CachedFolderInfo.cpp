#include "Runtime/Misc/CachedFolderInfo.h"

#include <algorithm>
#include <cinttypes>
#include <cstddef>
#include <cstdlib>
#include <ctime>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Core/WebFiles/SHA1Hex.h"
#include "Runtime/Misc/CachePaths.h"
#include "Runtime/Platform/PlatformServices.h"

namespace {

constexpr size_t kFirstNameLine = 3;
constexpr int kCacheInfoVersion = 1;

std::string FormatFolderInfo(const std::vector<std::string>& names, int64_t accessTime) {
  std::string text = FormatString("-1\n%" PRId64 "\n%i\n", accessTime, static_cast<int>(names.size()));
  for (const std::string& name : names)
    text.append(name).append("\n");
  return text;
}

int64_t ParseTime(const std::string& line) {
  return std::strtoll(line.c_str(), nullptr, 10);
}

// The lines of an info file; false when it is missing or cut short (every line ends with its line break, so a
// file cut mid-line would otherwise yield a cut name or time).
bool ReadInfoLines(const std::string& folder, std::vector<std::string>& lines) {
  std::string text;
  if (!ReadStringFromFile(&text, AppendPathName(folder, kCachedFolderInfoName))) return false;
  if (text.empty() || text.back() != '\n') return false;
  lines = SplitString(text.data(), text.size(), '\n');
  return true;
}

// Both info files are written the same way: opened with retries and no message, excluded from backups,
// written in one piece, synced and closed. The bytes written, 0 on failure.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a folder and the text it gets
int WriteInfoFile(const std::string& folder, const std::string& text) {
  const std::string path = AppendPathName(folder, kCachedFolderInfoName);
  File file;
  if (!file.Open(path, File::kWritePermission, File::kSilentReturnOnOpenFail | File::kRetryOnOpenFail))
    return 0;
  SetNoBackupFlag(path);
  // The bytes are buffered: a full disk often shows only when they are synced or the file is closed.
  const bool written = file.Write(text.data(), static_cast<int>(text.size())) && file.Sync();
  const bool closed = file.Close();
  return written && closed ? static_cast<int>(text.size()) : 0;
}

}  // namespace

bool IsCachedFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name != kTempFolderLockName &&
         name != kCachedFolderInfoName && name.find_first_of(std::string("/\n\0", 3)) == std::string::npos;
}

int64_t GetCacheTimeNow() {
  return static_cast<int64_t>(std::time(nullptr));
}

std::string GetCachedFolderName(const std::string& url, int version) {
  std::string name = GetLastPathNameComponent(url);
  name = name.substr(0, name.find('?'));
  if (version != 0) name += FormatString("@%d", version);
  return ComputeSHA1Hex(name.data(), name.size());
}

bool ReadCachedFolderInfo(const std::string& folder, int64_t* accessTime, std::vector<std::string>* names) {
  std::vector<std::string> lines;
  if (!ReadInfoLines(folder, lines)) return false;
  if (lines.size() < kFirstNameLine || StringToInt(lines[0].c_str()) > -1) return false;
  const int declared = StringToInt(lines[2].c_str());
  const size_t count = declared > 0 ? static_cast<size_t>(declared) : 0;
  if (names != nullptr) {
    const size_t available = lines.size() - kFirstNameLine;
    if (available == 0 || available < count) return false;
    const auto first = lines.begin() + static_cast<std::ptrdiff_t>(kFirstNameLine);
    const auto last = first + static_cast<std::ptrdiff_t>(count);
    // The names become paths of files to open: a planted "../x" must not reach outside the folder.
    if (!std::all_of(first, last, IsCachedFileName)) return false;
    names->assign(first, last);
  }
  if (accessTime != nullptr) *accessTime = ParseTime(lines[1]);
  return true;
}

int WriteCachedFolderInfo(const std::string& folder, const std::vector<std::string>& names,
                          int64_t accessTime) {
  return WriteInfoFile(folder, FormatFolderInfo(names, accessTime));
}

int WriteCachedFolderInfo(const std::string& folder, const std::vector<std::string>& names) {
  return WriteCachedFolderInfo(folder, names, GetCacheTimeNow());
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the info file's two times, in its order
bool ReadCacheInfo(const std::string& folder, int64_t* expiration, int64_t* oldest) {
  std::vector<std::string> lines;
  if (!ReadInfoLines(folder, lines) || lines.empty()) return false;
  if (lines.size() > 1 && (StringToInt(lines[1].c_str()) < kCacheInfoVersion || lines.size() < 3))
    return false;
  if (expiration != nullptr) *expiration = ParseTime(lines[0]);
  if (oldest != nullptr && lines.size() > 2) *oldest = ParseTime(lines[2]);
  return true;
}

int WriteCacheInfo(const std::string& folder, int64_t expiration, int64_t oldest) {
  return WriteInfoFile(folder,
                       FormatString("%" PRId64 "\n%d\n%" PRId64 "\n", expiration, kCacheInfoVersion, oldest));
}
