#pragma once

#include <cstdint>
#include <string>

// Where the bundle cache lives. The root is the folder "OrvexCache" in the platform's per-user cache folder
// (the cache holds nothing that cannot be downloaded again); "Temp" in it holds downloads being written.

// Empty when the platform names no cache folder.
std::string GetCacheRootFolder();
// With an empty name and no create flag the root; otherwise the root joined with the name, created with its
// parents when create is set. Empty when there is no root or the folder cannot be created: a cache path is
// never relative, so nothing is ever written beside the process's working directory.
std::string GetCachePath(const std::string& name, bool create);
// A new folder Temp/<32 lower-case hex digits of a new GUID>; empty when it cannot be created.
std::string GetCacheTempFolder();
// Bytes of all files below the folder (links are not followed); 0 when the path is no folder. Saturates at
// the largest int32.
int32_t GetFolderSize(const std::string& path);
