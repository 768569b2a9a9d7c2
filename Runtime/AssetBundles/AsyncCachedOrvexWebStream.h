#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Preload/PreloadManager.h"

class CachingManager;

// Turns a folder of the bundle cache back into a loaded asset bundle on the loading thread: finds the
// cached folder of the URL and version, refreshes its access time, checks its files against the CRC (when
// one is given), registers them under their cached paths and reads the bundle's directory object; the main
// thread then publishes the bundle. Done with m_BundleInstanceID 0 and m_Error set when it fails. The
// compatibility test is the caller's.
class AsyncCachedOrvexWebStream final : public PreloadManagerOperation {
 public:
  // Queued with the preload manager; the caller owns the returned reference.
  static AsyncCachedOrvexWebStream* Create(CachingManager& cachingManager, const std::string& url,
                                           int version, uint32_t crc);

  void RunOnLoadingThread() override;
  void IntegrateOnMainThread() override;
  bool NeedsMainThreadIntegration() override { return true; }

  // Read once the operation is done.
  int32_t GetBundleInstanceID() const { return m_BundleInstanceID; }
  const std::string& GetError() const { return m_Error; }
  bool IsFileAlreadyLoaded() const { return m_FileAlreadyLoaded; }

 private:
  AsyncCachedOrvexWebStream(CachingManager& cachingManager, std::string url, int version, uint32_t crc);
  // The loading-thread work; false when it ends with an error.
  bool LoadCachedAssetBundle();

  CachingManager& m_CachingManager;
  int32_t m_BundleInstanceID = 0;
  int32_t m_LoadedBundleID = 0;  // the directory object found on the loading thread
  std::string m_Url;
  std::string m_Error;
  int m_Version;
  uint32_t m_Crc;
  bool m_FileAlreadyLoaded = false;
  std::string m_Folder;
  std::vector<std::string> m_FileNames;
};
