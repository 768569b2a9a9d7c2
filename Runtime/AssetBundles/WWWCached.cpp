#include "Runtime/AssetBundles/WWWCached.h"

#include "Runtime/AssetBundles/AssetBundleLoading.h"
#include "Runtime/AssetBundles/AsyncCachedOrvexWebStream.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/WebFiles/RedactURL.h"
#include "Runtime/Misc/Cache.h"
#include "Runtime/Misc/CachingManager.h"
#include "Runtime/Objects/AssetBundle.h"
#include "Runtime/Preload/PreloadManager.h"
#include "Runtime/WebFiles/DownloadStream.h"

namespace {

constexpr double kBlockingPollSeconds = 0.05;
constexpr char kDataOnlyThroughBundle[] =
    "WWWCached data can only be accessed using the assetBundle property!";

AssetBundle* BundleOf(int32_t instanceID) {
  Object* object = InstanceIDToObject(instanceID);
  return object != nullptr && Object::IsDerivedFrom(object->GetClassID(), ClassID::AssetBundle)
             ? static_cast<AssetBundle*>(object)
             : nullptr;
}

}  // namespace

WWWCached::WWWCached(const char* url, int version, uint32_t crc)
    : WWW(false, version, crc), m_Url(url != nullptr ? url : "") {
  m_CacheLoad = AsyncCachedOrvexWebStream::Create(GetCachingManager(), m_Url, version, crc);
}

WWWCached* WWWCached::Create(const char* url, int version, uint32_t crc) {
  return ORVEX_NEW(WWWCached, kMemNetwork, url, version, crc);
}

WWWCached::~WWWCached() {
  ReleaseCacheLoad();
  ReleaseInnerRequest();
}

void WWWCached::ReleaseInnerRequest() {
  if (m_InnerRequest != nullptr) m_InnerRequest->Release();
  m_InnerRequest = nullptr;
}

void WWWCached::ReleaseCacheLoad() {
  if (m_CacheLoad != nullptr) m_CacheLoad->Release();
  m_CacheLoad = nullptr;
}

bool WWWCached::CacheLoadHasBundle() const {
  return m_CacheLoad != nullptr && m_CacheLoad->IsDone() && m_CacheLoad->GetBundleInstanceID() != 0;
}

void WWWCached::StartDownload(bool caching) {
  ReleaseInnerRequest();
  PrintfConsole("starting www download: %s\n", RedactURL(m_Url).c_str());
  m_InnerRequest = WWW::Create(m_Url.c_str(), nullptr, 0, HeaderMap(), caching, GetCacheVersion(), GetCRC());
  m_InnerRequest->SetThreadPriority(GetThreadPriority());
}

const uint8_t* WWWCached::GetData() {
  ErrorString(kDataOnlyThroughBundle);
  return nullptr;
}

uint32_t WWWCached::GetSize() {
  ErrorString(kDataOnlyThroughBundle);
  return 0;
}

double WWWCached::GetETA() {
  if (m_DownloadedToCache || CacheLoadHasBundle()) return 0.0;
  return m_InnerRequest != nullptr ? m_InnerRequest->GetETA() : 0.0;
}

float WWWCached::GetProgress() {
  if (m_DownloadedToCache || CacheLoadHasBundle()) return 1.0f;
  return m_InnerRequest != nullptr ? m_InnerRequest->GetProgress() : 0.0f;
}

const char* WWWCached::GetError() {
  if (const char* own = WWW::GetError()) return own;
  return m_InnerRequest != nullptr ? m_InnerRequest->GetError() : nullptr;
}

bool WWWCached::IsDataAvailable() {
  if (const char* error = GetError()) {
    ErrorString(FormatString(
        "You are trying to load data from a www stream which had the following error when downloading.\n%s",
        error));
    return false;
  }
  return m_InnerRequest != nullptr ? m_InnerRequest->IsDataAvailable() : true;
}

void WWWCached::SetThreadPriority(int priority) {
  WWW::SetThreadPriority(priority);
  if (m_InnerRequest != nullptr) m_InnerRequest->SetThreadPriority(priority);
}

void WWWCached::StepAfterDownload() {
  const char* error = m_InnerRequest->GetError();
  const bool toCache = m_InnerRequest->IsCached();
  if (error != nullptr) {
    const DownloadStream* stream = m_InnerRequest->GetWebStream();
    // Storing failed, not the download: the same bytes load from memory.
    if (toCache && stream != nullptr && stream->HasCachingError()) {
      StartDownload(false);
      return;
    }
    SetError(error);
    m_Stopped = true;
    ReleaseInnerRequest();
    return;
  }
  m_DownloadedToCache = true;
  PrintfConsole("loading from cache: %s\n", RedactURL(m_Url).c_str());
  ReleaseCacheLoad();
  m_CacheLoad = AsyncCachedOrvexWebStream::Create(GetCachingManager(), m_Url, GetCacheVersion(), GetCRC());
  ReleaseInnerRequest();
}

bool WWWCached::StepAfterCacheLoad() {
  if (m_CacheLoad->GetBundleInstanceID() != 0) {
    AssetBundle* bundle = BundleOf(m_CacheLoad->GetBundleInstanceID());
    if (bundle == nullptr) return true;
    std::string error;
    if (TestAssetBundleCompatibility(*bundle, m_Url, error)) return true;
    // The bundle stays loaded and is still handed out; the error tells what is wrong with it.
    SetError(error);
    m_Stopped = true;
    return false;
  }
  if (m_CacheLoad->IsFileAlreadyLoaded()) {
    SetError(m_CacheLoad->GetError());
    m_Stopped = true;
  } else if (m_DownloadedToCache) {
    StartDownload(false);
  } else {
    // Stored into the cache only once the cache knows what it holds.
    StartDownload(GetCachingManager().GetCurrentCache()->IsReady());
  }
  ReleaseCacheLoad();
  return false;
}

bool WWWCached::IsDownloadDone() {
  if (m_Stopped) return true;
  if (m_InnerRequest != nullptr) {
    if (!m_InnerRequest->IsDone()) return false;
    // Kept in memory without an error: the bundle is made from the download when it is asked for.
    if (!m_InnerRequest->IsCached() && m_InnerRequest->GetError() == nullptr) return true;
    StepAfterDownload();
    return false;
  }
  if (m_CacheLoad != nullptr) return m_CacheLoad->IsDone() && StepAfterCacheLoad();
  return false;
}

void WWWCached::BlockUntilDone() {
  while (!IsDone()) {
    if (m_InnerRequest != nullptr) m_InnerRequest->BlockUntilDone();
    if (m_CacheLoad != nullptr) GetPreloadManager().Update();
    if (!IsDone()) Thread::Sleep(kBlockingPollSeconds);
  }
}

void WWWCached::Cancel() {
  if (m_InnerRequest != nullptr) m_InnerRequest->Cancel();
  if (m_CacheLoad != nullptr && !m_BundleTaken) {
    while (!m_CacheLoad->IsDone()) {
      GetPreloadManager().Update();
      if (!m_CacheLoad->IsDone()) Thread::Sleep(kBlockingPollSeconds);
    }
    // A bundle nobody took would stay loaded for good.
    if (AssetBundle* bundle = BundleOf(m_CacheLoad->GetBundleInstanceID())) UnloadAssetBundle(bundle, true);
  }
  m_Stopped = true;
}

AssetBundle* WWWCached::GetAssetBundle() {
  BlockUntilDone();
  if (m_InnerRequest != nullptr && !m_InnerRequest->IsCached()) return GetAssetBundleFromWWW(*m_InnerRequest);
  if (m_CacheLoad == nullptr) return nullptr;
  m_BundleTaken = true;
  return BundleOf(m_CacheLoad->GetBundleInstanceID());
}
