#pragma once

#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "Runtime/Misc/Cache.h"
#include "Runtime/Misc/CachingManager.h"
#include "Tests/Support/TempFolder.h"

// Points the bundle cache at a fresh folder for one test: the cache root follows the platform's cache
// folder ($XDG_CACHE_HOME), and the shared cache is opened anew there with the given room.
class ScopedBundleCache {
 public:
  explicit ScopedBundleCache(uint64_t maximumBytes = CachingManager::kSharedCacheMaximumBytes) {
    const char* previous = getenv("XDG_CACHE_HOME");
    m_HadPrevious = previous != nullptr;
    if (m_HadPrevious) m_Previous = previous;
    setenv("XDG_CACHE_HOME", m_Folder.Path().c_str(), 1);
    Reopen(maximumBytes);
  }
  ~ScopedBundleCache() {
    GetCachingManager().GetCurrentCache()->StopScan();
    if (m_HadPrevious)
      setenv("XDG_CACHE_HOME", m_Previous.c_str(), 1);
    else
      unsetenv("XDG_CACHE_HOME");
  }
  ScopedBundleCache(const ScopedBundleCache&) = delete;
  ScopedBundleCache& operator=(const ScopedBundleCache&) = delete;

  // Opens the shared cache again (its index is rebuilt by a scan) and waits for the scan.
  void Reopen(uint64_t maximumBytes) {
    GetCachingManager().SetCurrentCache("Shared", maximumBytes);
    // The scan ends on its own; every wait has an end all the same.
    for (int step = 0; step < 10000 && !GetCachingManager().GetCurrentCache()->IsReady(); ++step)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Cache& GetCache() const { return *GetCachingManager().GetCurrentCache(); }
  std::string Root() const { return m_Folder / "Orvex/OrvexCache"; }
  std::string SharedFolder() const { return Root() + "/Shared"; }
  std::string TempFolder() const { return Root() + "/Temp"; }

 private:
  ::TempFolder m_Folder;
  bool m_HadPrevious = false;
  std::string m_Previous;
};
