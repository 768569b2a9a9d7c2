#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A cached folder's name and its info file "__info": ASCII lines "-1" (the marker of a folder info file),
// the access time (seconds since 1970, signed 32-bit), the file count, then one file name per line.

inline constexpr char kCachedFolderInfoName[] = "__info";

// SHA-1 (40 lower-case hex digits) of the URL's last path component cut before its first '?', followed by
// "@<version>" when the version is not 0. Host and path do not take part.
std::string GetCachedFolderName(const std::string& url, int version);

// False when the info file is missing or invalid. The access time and, when names is given, the first
// "file count" names are stored only on success.
bool ReadCachedFolderInfo(const std::string& folder, int32_t* accessTime, std::vector<std::string>* names);
// Writes the info file (marked as excluded from backups); the bytes written, 0 on failure. Without an
// access time the current time is written.
int WriteCachedFolderInfo(const std::string& folder, const std::vector<std::string>& names,
                          int32_t accessTime);
int WriteCachedFolderInfo(const std::string& folder, const std::vector<std::string>& names);

// Seconds since 1970 as the cache stores them.
int32_t GetCacheTimeNow();
