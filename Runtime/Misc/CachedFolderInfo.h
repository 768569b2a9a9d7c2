#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A cached folder's name and its info file "__info": ASCII lines "-1" (the marker of a folder info file),
// the access time (seconds since 1970), the file count, then one file name per line. The cache folder has an
// info file of the same name: its expiration date, the format version 1 and the access time of its least
// recently used folder. Times are decimal text read and compared as 64-bit values, so they keep working
// past 2038; the text of a time that fits 32 bits is unchanged.

inline constexpr char kCachedFolderInfoName[] = "__info";

// Whether a name from a download or an info file may name a file of a cached folder: one path component
// (no '/', no NUL, not "." or ".."), no line break (it would split the info file), and neither "__info" nor
// "__lock".
bool IsCachedFileName(const std::string& name);

// SHA-1 (40 lower-case hex digits) of the URL's last path component cut before its first '?', followed by
// "@<version>" when the version is not 0. Host and path do not take part.
std::string GetCachedFolderName(const std::string& url, int version);

// False when the info file is missing or invalid. The access time and, when names is given, the first
// "file count" names are stored only on success.
// A name list that holds a name that IsCachedFileName refuses is invalid too.
bool ReadCachedFolderInfo(const std::string& folder, int64_t* accessTime, std::vector<std::string>* names);
// Writes the info file (marked as excluded from backups); the bytes written, 0 on failure. Without an
// access time the current time is written.
int WriteCachedFolderInfo(const std::string& folder, const std::vector<std::string>& names,
                          int64_t accessTime);
int WriteCachedFolderInfo(const std::string& folder, const std::vector<std::string>& names);

// The cache info file "__info" in the cache folder. Reading fails without the file; a file of one line is
// valid (oldest is then left alone), otherwise the version must be at least 1 and the third line present.
bool ReadCacheInfo(const std::string& folder, int64_t* expiration, int64_t* oldest);
// The bytes written, 0 on failure.
int WriteCacheInfo(const std::string& folder, int64_t expiration, int64_t oldest);

// Seconds since 1970 as the cache stores them.
int64_t GetCacheTimeNow();
