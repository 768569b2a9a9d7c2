// The bundle cache's info files as read from disk: any bytes either parse into a folder info whose names
// are plain file names and which writes back and reads again the same, or are refused; the cache info file
// either parses or is refused.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Misc/CachedFolderInfo.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/orvex-cacheinfo-fuzz-XXXXXX";
    return std::string(mkdtemp(pattern) != nullptr ? pattern : "/tmp");
  }();
  return folder;
}

void WriteInfo(const uint8_t* data, size_t size) {
  FILE* file = fopen((Folder() + "/" + kCachedFolderInfoName).c_str(), "wb");
  if (file == nullptr) abort();
  if (size != 0 && fwrite(data, 1, size, file) != size) abort();
  fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteInfo(data, size);
  int64_t expiration = 0;
  int64_t oldest = 0;
  ReadCacheInfo(Folder(), &expiration, &oldest);

  int64_t accessTime = 0;
  std::vector<std::string> names;
  if (!ReadCachedFolderInfo(Folder(), &accessTime, &names)) return 0;
  for (const std::string& name : names)
    if (!IsCachedFileName(name)) abort();
  // A list of no names is valid only as it was read (a declared count of 0 with names after it).
  if (names.empty()) return 0;
  if (WriteCachedFolderInfo(Folder(), names, accessTime) == 0) abort();
  int64_t timeAgain = 0;
  std::vector<std::string> namesAgain;
  if (!ReadCachedFolderInfo(Folder(), &timeAgain, &namesAgain) || namesAgain != names ||
      timeAgain != accessTime)
    abort();
  return 0;
}
