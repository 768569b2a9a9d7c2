#include "Classes/Orvex/WWWConnection.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Threads/CurrentThread.h"

struct OrvexWWWConnection {
  void* udata = nullptr;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string url;
  std::string user;
  std::string password;
  // Header lines of the latest response ("Name: value\n" each); a redirect or a challenge starts anew.
  std::string responseHeader;
  bool isHTTP = false;
  uint32_t estimatedLength = 0;
  std::vector<uint8_t> data;
  curl_off_t uploaded = -1;
  bool shouldAbort = false;
  bool running = true;
  bool responseReported = false;
  char errorText[CURL_ERROR_SIZE] = {};
};

namespace {

// The first buffer is sized by the announced length, within reason: the length comes from the server.
constexpr size_t kFirstBufferCapacity = 1024;
constexpr size_t kLargestFirstBuffer = size_t{4} * 1024 * 1024;
// As many redirects as the platform's connection follows.
constexpr long kMaximumRedirects = 16;

struct Transfers {
  CURLM* multi = nullptr;
  std::string certificateAuthorities;
  bool pumping = false;
};

Transfers& GetTransfers() {
  static Transfers transfers = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    Transfers created;
    created.multi = curl_multi_init();
    return created;
  }();
  return transfers;
}

// The platform's text for a status code, as the error text shows it.
const char* StatusReasonText(int status) {
  switch (status) {
    case 300:
      return "multiple choices";
    case 301:
      return "moved permanently";
    case 302:
      return "found";
    case 303:
      return "see other";
    case 304:
      return "not modified";
    case 307:
      return "temporarily redirected";
    case 400:
      return "bad request";
    case 401:
      return "unauthorized";
    case 402:
      return "payment required";
    case 403:
      return "forbidden";
    case 404:
      return "not found";
    case 405:
      return "method not allowed";
    case 406:
      return "unacceptable";
    case 407:
      return "proxy authentication required";
    case 408:
      return "request timed out";
    case 409:
      return "conflict";
    case 410:
      return "no longer exists";
    case 411:
      return "length required";
    case 412:
      return "precondition failed";
    case 413:
      return "request too large";
    case 414:
      return "requested URL too long";
    case 415:
      return "unsupported media type";
    case 416:
      return "requested range not satisfiable";
    case 417:
      return "expectation failed";
    case 500:
      return "internal server error";
    case 501:
      return "unimplemented";
    case 502:
      return "bad gateway";
    case 503:
      return "service unavailable";
    case 504:
      return "gateway timed out";
    case 505:
      return "unsupported version";
    default:
      break;
  }
  if (status >= 500) return "server error";
  if (status >= 400) return "client error";
  if (status >= 300) return "redirected";
  if (status >= 200) return "success";
  return "informational";
}

// Splits the user and password off the URL; the URL keeps everything else (query, fragment, IPv6 brackets).
void TakeCredentialsFromURL(OrvexWWWConnection& connection, const char* url) {
  connection.url = url != nullptr ? url : "";
  CURLU* parsed = curl_url();
  if (curl_url_set(parsed, CURLUPART_URL, connection.url.c_str(), 0) == CURLUE_OK) {
    char* user = nullptr;
    if (curl_url_get(parsed, CURLUPART_USER, &user, CURLU_URLDECODE) == CURLUE_OK) {
      connection.user = user;
      char* password = nullptr;
      if (curl_url_get(parsed, CURLUPART_PASSWORD, &password, CURLU_URLDECODE) == CURLUE_OK)
        connection.password = password;
      curl_free(password);
      char* stripped = nullptr;
      curl_url_set(parsed, CURLUPART_USER, nullptr, 0);
      curl_url_set(parsed, CURLUPART_PASSWORD, nullptr, 0);
      if (curl_url_get(parsed, CURLUPART_URL, &stripped, 0) == CURLUE_OK) connection.url = stripped;
      curl_free(stripped);
    }
    curl_free(user);
  }
  curl_url_cleanup(parsed);
}

// Reports the response once: a status outside 2xx first reports the status error and cancels the transfer.
// Whether the transfer goes on.
bool ReportResponse(OrvexWWWConnection& connection) {
  if (connection.responseReported) return connection.running;
  connection.responseReported = true;
  int status = 200;
  if (connection.isHTTP) {
    long code = 0;
    curl_off_t length = -1;
    curl_easy_getinfo(connection.easy, CURLINFO_RESPONSE_CODE, &code);
    curl_easy_getinfo(connection.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    status = static_cast<int>(code);
    connection.estimatedLength =
        length > 0 ? static_cast<uint32_t>(std::min<curl_off_t>(length, UINT32_MAX)) : 0;
    if (status / 100 != 2) {
      connection.running = false;
      OrvexWWWStatusError(connection.udata, status, StatusReasonText(status));
    }
  }
  OrvexWWWReceivedResponse(connection.udata, status, connection.estimatedLength,
                           connection.isHTTP ? connection.responseHeader.c_str() : nullptr);
  return connection.running;
}

size_t ReceiveHeader(char* buffer, size_t size, size_t count, void* user) {
  auto& connection = *static_cast<OrvexWWWConnection*>(user);
  const size_t bytes = size * count;
  std::string line(buffer, bytes);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
    line.pop_back();
  if (line.compare(0, 5, "HTTP/") == 0) {
    connection.isHTTP = true;
    connection.responseHeader.clear();
    return bytes;
  }
  const size_t colon = line.find(':');
  if (colon == std::string::npos) return bytes;
  const size_t value = line.find_first_not_of(" \t", colon + 1);
  connection.responseHeader.append(line, 0, colon).append(": ");
  if (value != std::string::npos) connection.responseHeader.append(line, value, std::string::npos);
  connection.responseHeader.append("\n");
  return bytes;
}

size_t ReceiveData(char* buffer, size_t size, size_t count, void* user) {
  auto& connection = *static_cast<OrvexWWWConnection*>(user);
  const size_t bytes = size * count;
  // An error return cancels the transfer; its end is then not reported.
  if (!connection.running || !ReportResponse(connection)) return CURL_WRITEFUNC_ERROR;
  if (connection.data.empty())
    connection.data.reserve(connection.estimatedLength != 0
                                ? std::min<size_t>(connection.estimatedLength, kLargestFirstBuffer)
                                : kFirstBufferCapacity);
  connection.data.insert(connection.data.end(), buffer, buffer + bytes);
  OrvexWWWReceivedData(connection.udata, static_cast<uint32_t>(connection.data.size()),
                       connection.estimatedLength);
  if (connection.shouldAbort) {
    connection.running = false;
    return CURL_WRITEFUNC_ERROR;
  }
  return bytes;
}

int ReportProgress(void* user, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded) {
  auto& connection = *static_cast<OrvexWWWConnection*>(user);
  if (connection.running && uploadTotal > 0 && uploaded != connection.uploaded &&
      !connection.responseReported) {
    connection.uploaded = uploaded;
    OrvexWWWSentData(connection.udata, static_cast<uint32_t>(uploaded), static_cast<uint32_t>(uploadTotal));
  }
  return 0;
}

void Complete(OrvexWWWConnection& connection, CURLcode result) {
  if (!connection.running) return;
  if (result == CURLE_OK) {
    if (!ReportResponse(connection)) return;
    connection.running = false;
    OrvexWWWFinished(connection.udata);
    return;
  }
  connection.running = false;
  OrvexWWWFailed(connection.udata,
                 connection.errorText[0] != '\0' ? connection.errorText : curl_easy_strerror(result));
}

void SetHeaders(OrvexWWWConnection& connection, const WWWHeaderDictionary& headers,
                const char* contentLength) {
  for (const auto& [name, value] : headers) {
    std::string line = name;
    line.append(": ").append(value);
    connection.headers = curl_slist_append(connection.headers, line.c_str());
  }
  if (contentLength != nullptr) {
    connection.headers = curl_slist_append(connection.headers, contentLength);
    // Large bodies go at once, as the platform sends them, without waiting for a "100 Continue".
    connection.headers = curl_slist_append(connection.headers, "Expect:");
  }
  curl_easy_setopt(connection.easy, CURLOPT_HTTPHEADER, connection.headers);
}

OrvexWWWConnection* Start(void* udata, const WWWHeaderDictionary& headers, const char* url, const void* body,
                          uint32_t length, bool post) {
  ORVEX_ASSERT(CurrentThread::IsMainThread());
  Transfers& transfers = GetTransfers();
  OrvexWWWConnection* connection = ORVEX_NEW(OrvexWWWConnection, kMemNetwork);
  connection->udata = udata;
  TakeCredentialsFromURL(*connection, url);
  CURL* easy = connection->easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, connection->url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // A redirect may not lead into local files.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaximumRedirects);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!transfers.certificateAuthorities.empty())
    curl_easy_setopt(easy, CURLOPT_CAINFO, transfers.certificateAuthorities.c_str());
  // The credentials answer a challenge (curl asks without them first) and stay with the URL's host: they are
  // not sent on after a redirect to another one. Empty ones answer nothing.
  if (!connection->user.empty() && !connection->password.empty()) {
    curl_easy_setopt(easy, CURLOPT_USERNAME, connection->user.c_str());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, connection->password.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    curl_easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
  }
  std::string contentLength;
  if (post) {
    contentLength = "Content-Length: " + std::to_string(length);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(length));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body);
  }
  SetHeaders(*connection, headers, post ? contentLength.c_str() : nullptr);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &ReceiveHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, connection);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &ReceiveData);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, connection);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &ReportProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, connection);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, connection->errorText);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, connection);
  curl_multi_add_handle(transfers.multi, easy);
  return connection;
}

}  // namespace

OrvexWWWConnection* OrvexWWWStartGet(void* udata, const WWWHeaderDictionary& headers, const char* url) {
  return Start(udata, headers, url, nullptr, 0, false);
}

OrvexWWWConnection* OrvexWWWStartPost(void* udata, const WWWHeaderDictionary& headers, const char* url,
                                      const void* body, uint32_t length) {
  return Start(udata, headers, url, body, length, true);
}

void OrvexWWWDestroy(OrvexWWWConnection* connection) {
  if (connection == nullptr) return;
  ORVEX_ASSERT(!GetTransfers().pumping);
  curl_multi_remove_handle(GetTransfers().multi, connection->easy);
  curl_easy_cleanup(connection->easy);
  curl_slist_free_all(connection->headers);
  ORVEX_DELETE(connection, kMemNetwork);
}

const uint8_t* OrvexWWWGetBytes(const OrvexWWWConnection* connection) {
  return connection->data.empty() ? nullptr : connection->data.data();
}

uint32_t OrvexWWWGetLength(const OrvexWWWConnection* connection) {
  return static_cast<uint32_t>(connection->data.size());
}

const char* OrvexWWWGetURL(const OrvexWWWConnection* connection) {
  return connection->url.c_str();
}

void OrvexWWWAbort(OrvexWWWConnection* connection) {
  connection->shouldAbort = true;
}

bool OrvexWWWIsRunning(const OrvexWWWConnection* connection) {
  return connection->running;
}

void OrvexWWWPumpConnections(int waitMilliseconds) {
  ORVEX_ASSERT(CurrentThread::IsMainThread());
  Transfers& transfers = GetTransfers();
  transfers.pumping = true;
  int running = 0;
  curl_multi_perform(transfers.multi, &running);
  if (waitMilliseconds > 0 && running > 0) {
    curl_multi_poll(transfers.multi, nullptr, 0, waitMilliseconds, nullptr);
    curl_multi_perform(transfers.multi, &running);
  }
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(transfers.multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    OrvexWWWConnection* connection = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &connection);
    if (connection != nullptr) Complete(*connection, message->data.result);
  }
  transfers.pumping = false;
}

void OrvexWWWSetCertificateAuthorities(const std::string& path) {
  GetTransfers().certificateAuthorities = path;
}
