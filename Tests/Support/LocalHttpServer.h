#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Tests/Support/TempFolder.h"

// A certificate authority made for the tests with the openssl tool, and a server certificate it signed for
// 127.0.0.1 and localhost. Made once per process.
struct TestCertificates {
  std::string authorityFile;  // the CA certificate (PEM) a client trusts
  std::string certificateFile;
  std::string keyFile;
  bool valid = false;

  static const TestCertificates& Get();
};

// An HTTP/1.1 server on 127.0.0.1 (optionally over TLS) started by a test: one thread serves one
// connection at a time and closes it after the response. Answers come from the test's handler; every request
// is recorded.
class LocalHttpServer {
 public:
  struct Request {
    std::string method;
    std::string target;                          // path and query as sent
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string Header(const std::string& lowerCaseName) const {
      auto found = headers.find(lowerCaseName);
      return found == headers.end() ? std::string() : found->second;
    }
  };
  struct Response {
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool sendContentLength = true;
    // Sent in pieces of this size with a pause before each one after the first (0: all at once).
    size_t pieceSize = 0;
    int pieceDelayMilliseconds = 0;
  };
  using Handler = std::function<Response(const Request&)>;

  // With tls set, the server speaks HTTPS with TestCertificates.
  explicit LocalHttpServer(Handler handler, bool tls = false);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  bool IsRunning() const { return m_Listener >= 0; }
  int Port() const { return m_Port; }
  // "http://127.0.0.1:<port><path>" (or https).
  std::string Url(const std::string& path) const;
  std::vector<Request> Requests() const;
  size_t RequestCount() const;
  // Bytes of response bodies the peer did not take (it closed the connection first).
  size_t UnsentBodyBytes() const { return m_UnsentBodyBytes.load(); }

 private:
  class Connection;
  void Serve();
  void ServeConnection(int descriptor);

  Handler m_Handler;
  bool m_Tls;
  void* m_TlsContext = nullptr;  // SSL_CTX
  int m_Listener = -1;
  int m_Port = 0;
  int m_StopPipe[2] = {-1, -1};
  std::thread m_Thread;
  mutable std::mutex m_Mutex;
  std::vector<Request> m_Requests;
  std::atomic<size_t> m_UnsentBodyBytes{0};
};
