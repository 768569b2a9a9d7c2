#pragma once

#include <string>

#include "Runtime/Platform/Web/WWW.h"

class AssetBundle;
class AsyncCachedOrvexWebStream;

// The request behind loading a bundle from the cache or downloading it (URL, version, CRC). It hands out
// exactly one thing, an asset bundle: first from the bundle cache; when the bundle is not there, from a
// download stored into the cache (when the cache's index is ready) and loaded back; when storing or
// loading back fails, from a download kept in memory. Its raw data cannot be read. The state advances when
// the request is polled (IsDone, BlockUntilDone, GetAssetBundle). Main thread.
class WWWCached final : public WWW {
 public:
  // A new request holding one reference, the caller's; its cached-bundle load is queued at once.
  static WWWCached* Create(const char* url, int version, uint32_t crc);
  WWWCached(const char* url, int version, uint32_t crc);

  // Blocks until done; the bundle of the in-memory download, else the one loaded from the cache (marked as
  // handed out), else null.
  AssetBundle* GetAssetBundle();
  // Starts the network download (stored into the cache with caching set), replacing any earlier one.
  void StartDownload(bool caching);

  const uint8_t* GetData() override;
  const uint8_t* GetPartialData() override { return GetData(); }
  uint32_t GetSize() override;
  uint32_t GetPartialSize() override { return GetSize(); }
  double GetETA() override;
  void LockPartialData() override {}
  void UnlockPartialData() override {}
  void Cancel() override;
  float GetProgress() override;
  float GetUploadProgress() override { return 0.0f; }
  const char* GetError() override;
  const char* GetUrl() override { return m_Url.c_str(); }
  bool IsDataAvailable() override;
  void PrepareForUse() override {}
  void BlockUntilDone() override;
  int GetKind() override { return kCachedRequest; }
  void SetThreadPriority(int priority) override;
  // The state step.
  bool IsDownloadDone() override;

 private:
  ~WWWCached() override;

  bool CacheLoadHasBundle() const;
  void ReleaseInnerRequest();
  void ReleaseCacheLoad();
  // The inner download has ended: decides what comes next.
  void StepAfterDownload();
  // The cached-bundle load has ended; whether the request is done now.
  bool StepAfterCacheLoad();

  std::string m_Url;
  bool m_DownloadedToCache = false;
  bool m_Stopped = false;
  WWW* m_InnerRequest = nullptr;
  AsyncCachedOrvexWebStream* m_CacheLoad = nullptr;
  bool m_BundleTaken = false;
};
