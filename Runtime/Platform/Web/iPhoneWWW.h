#pragma once

#include <string>

#include "Runtime/Platform/Web/WWW.h"

struct OrvexWWWConnection;

// The platform request: one transfer through the shell's connection, which keeps the received bytes and
// reports back through the OrvexWWW... callbacks, on the main thread between frames.
class iPhoneWWW final : public WWW {
 public:
  iPhoneWWW(bool cached, int cacheVersion, uint32_t crc) : WWW(cached, cacheVersion, crc) {}

  // Opens the transfer: a POST when there is post data of positive length, else a GET.
  void Start(const char* url, const void* postData, int postLength, const HeaderMap& headers);

  const uint8_t* GetData() override;
  const uint8_t* GetPartialData() override { return GetData(); }
  uint32_t GetSize() override;
  uint32_t GetPartialSize() override { return GetSize(); }
  double GetETA() override { return m_Done ? 0.0 : m_TimeLeft; }
  void LockPartialData() override {}
  void UnlockPartialData() override {}
  void Cancel() override;
  float GetProgress() override;
  float GetUploadProgress() override;
  const char* GetError() override { return m_TransferError.empty() ? nullptr : m_TransferError.c_str(); }
  const char* GetUrl() override;
  std::string GetResponseHeaders() override { return m_ResponseHeaders; }
  bool IsDataAvailable() override { return m_Done; }
  void PrepareForUse() override;
  void BlockUntilDone() override;
  int GetKind() override { return kPlatformRequest; }
  bool IsDownloadDone() override { return m_Done; }
  // The announced length when there is one, else the web file's declared size.
  uint32_t GetExpectedLength() const;

  // The connection's reports.
  void OnStatusError(int status, const char* statusText);
  void OnResponse(uint32_t expectedLength, const char* responseHeaders);
  void OnData(uint32_t received, uint32_t expectedLength);
  void OnFinished();
  void OnFailure(const char* error);
  void OnBodySent(uint32_t written, uint32_t expected);

 private:
  // Cancels a transfer still running before the request goes, so no report reaches a destroyed request.
  ~iPhoneWWW() override;

  OrvexWWWConnection* m_Connection = nullptr;
  std::string m_ResponseHeaders;
  std::string m_TransferError;
  double m_StartTime = 0.0;
  double m_TimeLeft = 0.0;
  double m_UploadProgress = 0.0;
  uint32_t m_ExpectedLength = 0;
  bool m_Done = false;
  bool m_ResponseReceived = false;
};
