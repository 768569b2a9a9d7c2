#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

class DownloadStream;
class Object;

// Request headers: one value per name, names ordered and matched case-sensitively.
using HeaderMap = std::map<std::string, std::string>;

// The engine's web request: the object behind every scripted download or upload, behind cached bundle
// downloads and behind the engine's own reports. The base owns the reference count, the thread priority,
// the cache parameters, and recognises a download that is a web file: from then on it feeds a DownloadStream
// every byte. iPhoneWWW performs a transfer; WWWCached serves bundles from the cache.
//
// Requests live on the main thread; only the reference count may change elsewhere.
class WWW {
 public:
  enum Kind : int { kPlatformRequest = 1, kCachedRequest = 2 };
  static constexpr int kDefaultThreadPriority = 2;
  static constexpr char kVersionHeader[] = "X-Orvex-Version";

  WWW(const WWW&) = delete;
  WWW& operator=(const WWW&) = delete;
  // Only the last Release destroys a request.
  virtual ~WWW();

  // A started platform request holding one reference, the caller's. Post data of positive length makes a
  // POST, anything else a GET; an "http..." URL gets the engine version header.
  static WWW* Create(const char* url, const void* postData, int postLength, const HeaderMap& headers,
                     bool cached, int cacheVersion, uint32_t crc);

  void Retain();
  // The last release destroys the request (and so cancels its transfer).
  void Release();
  // With a web stream, whether the stream is done; without, whether the download is.
  bool IsDone();

  // Calls function(object, userData) once, from the next frame on, at the first run of the delayed-call
  // manager that finds the request done, then cleanup(userData). The request is kept alive meanwhile.
  using DoneCallback = void (*)(Object* object, void* userData);
  using CleanupCallback = void (*)(void* userData);
  static void CallWhenDone(WWW* request, DoneCallback function, Object* object, void* userData,
                           CleanupCallback cleanup);
  // The delayed call of the object that polls its request for CallWhenDone: cancelling it cancels the wait
  // (with its cleanup).
  static DoneCallback GetDonePoll();

  virtual const uint8_t* GetData() = 0;
  virtual const uint8_t* GetPartialData() = 0;
  virtual uint32_t GetSize() = 0;
  virtual uint32_t GetPartialSize() = 0;
  // Seconds the download is expected to take still.
  virtual double GetETA() = 0;
  virtual void LockPartialData() = 0;
  virtual void UnlockPartialData() = 0;
  virtual void Cancel() = 0;
  virtual float GetProgress() = 0;
  virtual float GetUploadProgress() = 0;
  // Null when there is no error. The base's: the stored error; else the web stream's error with the URL,
  // kept as the stored error.
  virtual const char* GetError();
  virtual void SetError(const std::string& error);
  virtual const char* GetUrl() = 0;
  virtual std::string GetResponseHeaders();
  // False (with the error logged) when the data cannot be used.
  virtual bool IsDataAvailable() = 0;
  // Publishes what the web stream has completed so far.
  virtual void PrepareForUse() = 0;
  // Returns once the request is done, or once it can never be (its transfer was cancelled): every request
  // ends, by success, an HTTP error or a transport failure, so the wait ends.
  virtual void BlockUntilDone() = 0;
  // 1: access allowed.
  virtual int GetSecurityPolicy() { return 1; }
  virtual int GetKind() = 0;
  DownloadStream* GetWebStream() const { return m_WebStream; }
  // With a web stream, whether it writes into the bundle cache; without, the cached flag.
  virtual bool IsCached();
  virtual void SetThreadPriority(int priority);
  int GetThreadPriority() const { return m_ThreadPriority; }
  virtual bool IsDownloadDone() = 0;

  // Seconds left at the mean rate since start (elapsed time at least 0.1 s); 0 once nothing is left.
  static double EstimateTimeLeft(uint32_t received, uint32_t expected, double startTime);

 protected:
  WWW(bool cached, int cacheVersion, uint32_t crc);

  // Hands the web stream the bytes received since the last call; while undecided, first looks whether the
  // bytes so far begin with a complete web-file header.
  void FeedWebStream(bool done);
  // The web file's declared size once its header is read, else 0.
  uint32_t GetStreamExpectedSize() const;
  bool HasFedLastBytes() const { return m_FedLastBytes; }
  int GetCacheVersion() const { return m_CacheVersion; }
  uint32_t GetCRC() const { return m_CRC; }

 private:
  DownloadStream* m_WebStream = nullptr;
  bool m_StreamHeaderDecided = false;
  bool m_FedLastBytes = false;
  uint32_t m_BytesFed = 0;
  uint32_t m_StreamExpectedSize = 0;
  std::string m_Error;
  bool m_Cached;
  int m_CacheVersion;
  uint32_t m_CRC;
  int m_ThreadPriority = kDefaultThreadPriority;
  std::atomic<int32_t> m_RefCount{1};
};
