#include "Runtime/Platform/Web/WWW.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/WebFiles/WebFileFormat.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Runtime/Platform/Web/iPhoneWWW.h"
#include "Runtime/WebFiles/DownloadStream.h"

namespace {

// The slowest rate a download is measured at: elapsed time below this counts as this.
constexpr double kShortestElapsedSeconds = 0.1;
// Mode of the delayed call that polls a request: during frames, never before the next one.
constexpr int kPollDoneMode =
    DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame;

// What a coroutine waiting on a request needs once the request is done.
struct CallWhenDoneRecord {
  WWW* request;
  WWW::DoneCallback function;
  void* userData;
  WWW::CleanupCallback cleanup;
};

bool IsRecord(void* callUserData, void* record) {
  return callUserData == record;
}

void PollDone(Object* object, void* userData) {
  auto* record = static_cast<CallWhenDoneRecord*>(userData);
  if (record->request != nullptr && !record->request->IsDone()) return;
  record->function(object, record->userData);
  // Cancelling runs the cleanup, which frees the record.
  GetDelayedCallManager().CancelCallDelayed(object, &PollDone, &IsRecord, record);
}

void CallWhenDoneCleanup(void* userData) {
  auto* record = static_cast<CallWhenDoneRecord*>(userData);
  if (record->request != nullptr) record->request->Release();
  if (record->cleanup != nullptr) record->cleanup(record->userData);
  ORVEX_DELETE(record, kMemNetwork);
}

}  // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the request's cache parameters
WWW::WWW(bool cached, int cacheVersion, uint32_t crc)
    : m_Cached(cached), m_CacheVersion(cacheVersion), m_CRC(crc) {}

WWW::~WWW() {
  if (m_WebStream != nullptr) m_WebStream->Release();
}

WWW* WWW::Create(const char* url, const void* postData, int postLength, const HeaderMap& headers, bool cached,
                 int cacheVersion, uint32_t crc) {
  HeaderMap sent = headers;
  // "https" matches too; the comparison is case-sensitive.
  if (url != nullptr && strncmp(url, "http", 4) == 0) sent[kVersionHeader] = ORVEX_VERSION_STRING;
  iPhoneWWW* request = ORVEX_NEW(iPhoneWWW, kMemNetwork, cached, cacheVersion, crc);
  request->Start(url, postData, postLength, sent);
  return request;
}

void WWW::Retain() {
  m_RefCount.fetch_add(1, std::memory_order_seq_cst);
}

void WWW::Release() {
  if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) != 1) return;
  WWW* self = this;
  ORVEX_DELETE(self, kMemNetwork);
}

bool WWW::IsDone() {
  return m_WebStream != nullptr ? m_WebStream->IsDone() : IsDownloadDone();
}

void WWW::CallWhenDone(WWW* request, DoneCallback function, Object* object, void* userData,
                       CleanupCallback cleanup) {
  auto* record =
      ORVEX_NEW(CallWhenDoneRecord, kMemNetwork, CallWhenDoneRecord{request, function, userData, cleanup});
  if (request != nullptr) request->Retain();
  GetDelayedCallManager().CallDelayed(&PollDone, object, 0.0f, record, -1.0f, &CallWhenDoneCleanup,
                                      kPollDoneMode);
}

WWW::DoneCallback WWW::GetDonePoll() {
  return &PollDone;
}

const char* WWW::GetError() {
  if (m_Error.empty() && m_WebStream != nullptr && m_WebStream->IsFailed()) {
    const char* url = GetUrl();
    m_Error = m_WebStream->GetError() + " URL: " + (url != nullptr ? url : "");
  }
  return m_Error.empty() ? nullptr : m_Error.c_str();
}

void WWW::SetError(const std::string& error) {
  m_Error = error;
}

std::string WWW::GetResponseHeaders() {
  return std::string();
}

bool WWW::IsCached() {
  return m_WebStream != nullptr ? m_WebStream->WritesToCache() : m_Cached;
}

void WWW::SetThreadPriority(int priority) {
  m_ThreadPriority = priority;
  if (m_WebStream != nullptr) m_WebStream->GetThread().SetPriority(priority);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): received before expected, as callbacks say
double WWW::EstimateTimeLeft(uint32_t received, uint32_t expected, double startTime) {
  const double elapsed = std::max(GetTimeSinceStartup() - startTime, kShortestElapsedSeconds);
  const double rate = received / elapsed;
  const double left = expected > received ? double(expected - received) : 0.0;
  return rate > 0.0 ? left / rate : 0.0;
}

uint32_t WWW::GetStreamExpectedSize() const {
  return m_StreamExpectedSize;
}

void WWW::FeedWebStream(bool done) {
  if (!m_StreamHeaderDecided) {
    LockPartialData();
    const uint8_t* bytes = GetPartialData();
    WebFileHeader header;
    const int result = bytes != nullptr ? ParseWebFileHeader(header, bytes, bytes + GetPartialSize())
                                        : kWebFileHeaderNeedsMoreData;
    UnlockPartialData();
    if (result == kWebFileHeaderInvalid) {
      m_StreamHeaderDecided = true;
    } else if (result == kWebFileHeaderComplete) {
      const char* cacheURL = m_Cached ? GetUrl() : nullptr;
      m_WebStream = ORVEX_NEW(DownloadStream, kMemFile, cacheURL, m_Cached ? m_CacheVersion : 0, m_CRC);
      m_WebStream->GetThread().SetPriority(m_ThreadPriority);
      m_WebStream->Retain();
      m_StreamExpectedSize = header.completeFileSize;
      m_StreamHeaderDecided = true;
    }
  }
  if (m_WebStream == nullptr) return;
  LockPartialData();
  const uint32_t size = GetPartialSize();
  m_WebStream->Feed(GetPartialData() + m_BytesFed, size - m_BytesFed, done);
  m_BytesFed = size;
  m_FedLastBytes = done;
  UnlockPartialData();
}
