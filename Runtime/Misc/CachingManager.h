#pragma once

#include <cstdint>
#include <string>

class Cache;

// Owns the current bundle cache. Created and set up on first use: the shared cache "Shared" with room for
// 2^63 - 1 bytes, and the temporary folders of downloads that no longer run are removed.
class CachingManager {
 public:
  static constexpr uint64_t kSharedCacheMaximumBytes = 9223372036854775807ull;

  CachingManager() = default;
  ~CachingManager();
  CachingManager(const CachingManager&) = delete;
  CachingManager& operator=(const CachingManager&) = delete;

  Cache* GetCurrentCache() const { return m_CurrentCache; }
  // Replaces the current cache by a new one over the named cache folder; its index is rebuilt on its scan
  // thread. No download may be writing into the cache meanwhile.
  void SetCurrentCache(const std::string& name, uint64_t maximumBytes);
  bool IsEnabled() const { return m_Enabled; }

 private:
  friend CachingManager& GetCachingManager();

  Cache* m_CurrentCache = nullptr;
  bool m_Enabled = false;
};

// The process-wide manager, set up on the first call (from any thread).
CachingManager& GetCachingManager();

// Deletes every entry of the cache root's "Temp" folder unless it holds a "__lock" file and is in use.
void CleanCacheTempFolders();

// Whether the current cache holds a readable folder for the URL and version.
bool IsVersionCached(const std::string& url, int version);
