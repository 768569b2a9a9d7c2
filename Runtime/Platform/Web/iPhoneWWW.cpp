#include "Runtime/Platform/Web/iPhoneWWW.h"

#include <chrono>
#include <thread>

#include "Classes/Orvex/WWWConnection.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Runtime/WebFiles/DownloadStream.h"

namespace {

// How long one wait for network activity lasts while a caller blocks on a request.
constexpr int kBlockingPumpMilliseconds = 10;
// How long a caller blocking on a finished transfer waits between looks at the web stream.
constexpr auto kStreamPollInterval = std::chrono::milliseconds(2);

iPhoneWWW& RequestOf(void* udata) {
  return *static_cast<iPhoneWWW*>(udata);
}

WWWHeaderDictionary HeaderMapToDictionary(const HeaderMap& headers) {
  return WWWHeaderDictionary(headers.begin(), headers.end());
}

}  // namespace

iPhoneWWW::~iPhoneWWW() {
  OrvexWWWDestroy(m_Connection);
}

void iPhoneWWW::Start(const char* url, const void* postData, int postLength, const HeaderMap& headers) {
  m_StartTime = GetTimeSinceStartup();
  const WWWHeaderDictionary dictionary = HeaderMapToDictionary(headers);
  if (postData != nullptr && postLength >= 1)
    m_Connection = OrvexWWWStartPost(this, dictionary, url, postData, static_cast<uint32_t>(postLength));
  else
    m_Connection = OrvexWWWStartGet(this, dictionary, url);
}

const uint8_t* iPhoneWWW::GetData() {
  return OrvexWWWGetBytes(m_Connection);
}

uint32_t iPhoneWWW::GetSize() {
  return OrvexWWWGetLength(m_Connection);
}

const char* iPhoneWWW::GetUrl() {
  return OrvexWWWGetURL(m_Connection);
}

void iPhoneWWW::Cancel() {
  if (!m_Done) OrvexWWWAbort(m_Connection);
}

uint32_t iPhoneWWW::GetExpectedLength() const {
  return m_ExpectedLength != 0 ? m_ExpectedLength : GetStreamExpectedSize();
}

float iPhoneWWW::GetProgress() {
  if (m_Done) return 1.0f;
  const uint32_t expected = GetExpectedLength();
  if (expected == 0) return 0.0f;
  // Not clamped: a response longer than announced reports more than 1.
  return static_cast<float>(GetSize()) / static_cast<float>(expected);
}

float iPhoneWWW::GetUploadProgress() {
  return m_ResponseReceived ? 1.0f : static_cast<float>(m_UploadProgress);
}

void iPhoneWWW::PrepareForUse() {
  if (GetWebStream() != nullptr) GetWebStream()->Update();
}

void iPhoneWWW::BlockUntilDone() {
  while (!IsDone()) {
    if (OrvexWWWIsRunning(m_Connection)) {
      OrvexWWWPumpConnections(kBlockingPumpMilliseconds);
      continue;
    }
    // The transfer has ended. A web stream given the last bytes still decodes them; one cut off by a cancel
    // never completes, and neither does one that finished without the levels it needs.
    DownloadStream* stream = GetWebStream();
    if (stream == nullptr || !HasFedLastBytes()) return;
    const bool finished = stream->IsFinished() || stream->IsFailed();
    stream->Update();
    if (finished && !stream->IsDone()) return;
    std::this_thread::sleep_for(kStreamPollInterval);
  }
  PrepareForUse();
}

void iPhoneWWW::OnStatusError(int status, const char* statusText) {
  m_Done = true;
  m_TransferError = FormatString("%d: %s", status, statusText != nullptr ? statusText : "");
}

void iPhoneWWW::OnResponse(uint32_t expectedLength, const char* responseHeaders) {
  m_ResponseReceived = true;
  m_ExpectedLength = expectedLength;
  if (responseHeaders != nullptr) m_ResponseHeaders = responseHeaders;
}

void iPhoneWWW::OnData(uint32_t received, uint32_t expectedLength) {
  m_TimeLeft = EstimateTimeLeft(received, expectedLength, m_StartTime);
  FeedWebStream(false);
}

void iPhoneWWW::OnFinished() {
  m_Done = true;
  FeedWebStream(true);
}

void iPhoneWWW::OnFailure(const char* error) {
  m_Done = true;
  m_TransferError = error != nullptr ? error : "";
  FeedWebStream(true);
}

void iPhoneWWW::OnBodySent(uint32_t written, uint32_t expected) {
  // Nothing announced counts as all of it sent.
  m_UploadProgress = expected != 0 ? static_cast<float>(written) / static_cast<float>(expected) : 1.0;
}

void OrvexWWWStatusError(void* udata, int status, const char* statusText) {
  RequestOf(udata).OnStatusError(status, statusText);
}

void OrvexWWWReceivedResponse(void* udata, int, uint32_t expectedLength, const char* responseHeader) {
  RequestOf(udata).OnResponse(expectedLength, responseHeader);
}

void OrvexWWWReceivedData(void* udata, uint32_t received, uint32_t expectedLength) {
  RequestOf(udata).OnData(received, expectedLength);
}

void OrvexWWWFailed(void* udata, const char* error) {
  RequestOf(udata).OnFailure(error);
}

void OrvexWWWFinished(void* udata) {
  RequestOf(udata).OnFinished();
}

void OrvexWWWSentData(void* udata, uint32_t written, uint32_t expected) {
  RequestOf(udata).OnBodySent(written, expected);
}
