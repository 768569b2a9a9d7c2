#pragma once

#include <cstdint>
#include <string>

// Where the bundle cache lives. The root is the folder "OrvexCache" in the platform's per-user cache folder
// (the cache holds nothing that cannot be downloaded again); "Temp" in it holds downloads being written.

// The file a download being written keeps locked in its temporary folder, so that cleaning leaves it alone.
inline constexpr char kTempFolderLockName[] = "__lock";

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

enum class PublishResult { kPublished, kCantRemoveExisting, kCantMove };
// Moves a complete folder into place at target in one step: a reader finds either the older copy, if any,
// or the new one, never a mixture or a half-deleted folder. The older copy is removed afterwards.
// Publications and removals of one target are serialised across processes by locking "<target>.lock".
PublishResult PublishCachedFolder(const std::string& folder, const std::string& target);
// Removes a cached folder in one step (moved away, then deleted), under the same lock. False when it is
// there and cannot be removed.
bool RemoveCachedFolder(const std::string& target);
