#include "Tests/Support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

namespace {

// Every wait of the server has an end: a client that stops talking is dropped after this long.
constexpr int kReadTimeoutMilliseconds = 5000;
constexpr size_t kLargestRequestHead = size_t{64} * 1024;
constexpr size_t kLargestRequestBody = size_t{16} * 1024 * 1024;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool Run(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

TestCertificates MakeCertificates() {
  static TempFolder folder;
  TestCertificates made;
  const std::string ca = folder / "ca";
  const std::string server = folder / "server";
  folder.WriteFile("server.ext", "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
  const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
  made.valid =
      Run("openssl req -x509" + key + " -keyout " + ca + ".key -out " + ca +
          ".pem -days 2 -subj /CN=Orvex-Test-CA") &&
      Run("openssl req" + key + " -keyout " + server + ".key -out " + server + ".csr -subj /CN=127.0.0.1") &&
      Run("openssl x509 -req -in " + server + ".csr -CA " + ca + ".pem -CAkey " + ca +
          ".key -CAcreateserial -days 2 -out " + server + ".pem -extfile " + (folder / "server.ext"));
  made.authorityFile = ca + ".pem";
  made.certificateFile = server + ".pem";
  made.keyFile = server + ".key";
  return made;
}

}  // namespace

const TestCertificates& TestCertificates::Get() {
  static const TestCertificates certificates = MakeCertificates();
  return certificates;
}

// One accepted connection, plain or TLS.
class LocalHttpServer::Connection {
 public:
  Connection(int descriptor, SSL_CTX* context) : m_Descriptor(descriptor) {
    if (context == nullptr) return;
    m_Ssl = SSL_new(context);
    SSL_set_fd(m_Ssl, descriptor);
    if (SSL_accept(m_Ssl) != 1) m_Failed = true;
  }
  ~Connection() {
    if (m_Ssl != nullptr) {
      if (!m_Failed) SSL_shutdown(m_Ssl);
      SSL_free(m_Ssl);
    }
    close(m_Descriptor);
  }
  bool Failed() const { return m_Failed; }
  // Bytes read, 0 at the end or on a time-out.
  size_t Read(char* buffer, size_t size) {
    if (m_Ssl == nullptr || SSL_pending(m_Ssl) == 0) {
      pollfd readable{m_Descriptor, POLLIN, 0};
      if (poll(&readable, 1, kReadTimeoutMilliseconds) <= 0) return 0;
    }
    const ssize_t count = m_Ssl != nullptr ? SSL_read(m_Ssl, buffer, static_cast<int>(size))
                                           : recv(m_Descriptor, buffer, size, 0);
    return count > 0 ? static_cast<size_t>(count) : 0;
  }
  bool Write(const std::string& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
      const ssize_t count =
          m_Ssl != nullptr
              ? SSL_write(m_Ssl, bytes.data() + written, static_cast<int>(bytes.size() - written))
              : send(m_Descriptor, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);
      if (count <= 0) return false;
      written += static_cast<size_t>(count);
    }
    return true;
  }

 private:
  int m_Descriptor;
  SSL* m_Ssl = nullptr;
  bool m_Failed = false;
};

LocalHttpServer::LocalHttpServer(Handler handler, bool tls) : m_Handler(std::move(handler)), m_Tls(tls) {
  if (tls) {
    const TestCertificates& certificates = TestCertificates::Get();
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!certificates.valid ||
        SSL_CTX_use_certificate_file(context, certificates.certificateFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, certificates.keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
      SSL_CTX_free(context);
      return;
    }
    m_TlsContext = context;
  }
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(listener, 16) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 || pipe(m_StopPipe) != 0) {
    if (listener >= 0) close(listener);
    return;
  }
  m_Listener = listener;
  m_Port = ntohs(address.sin_port);
  m_Thread = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer() {
  if (m_Thread.joinable()) {
    const char stop = 's';
    [[maybe_unused]] const ssize_t written = write(m_StopPipe[1], &stop, 1);
    m_Thread.join();
  }
  for (int descriptor : {m_Listener, m_StopPipe[0], m_StopPipe[1]})
    if (descriptor >= 0) close(descriptor);
  SSL_CTX_free(static_cast<SSL_CTX*>(m_TlsContext));
}

std::string LocalHttpServer::Url(const std::string& path) const {
  return std::string(m_Tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_Port) + path;
}

std::vector<LocalHttpServer::Request> LocalHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Requests;
}

size_t LocalHttpServer::RequestCount() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Requests.size();
}

void LocalHttpServer::Serve() {
  for (;;) {
    pollfd events[2] = {{m_Listener, POLLIN, 0}, {m_StopPipe[0], POLLIN, 0}};
    if (poll(events, 2, -1) < 0 || (events[1].revents & POLLIN) != 0) return;
    const int descriptor = accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (descriptor >= 0) ServeConnection(descriptor);
  }
}

void LocalHttpServer::ServeConnection(int descriptor) {
  Connection connection(descriptor, static_cast<SSL_CTX*>(m_TlsContext));
  if (connection.Failed()) return;
  std::string received;
  char buffer[16384];
  size_t headEnd;
  while ((headEnd = received.find("\r\n\r\n")) == std::string::npos) {
    const size_t count = connection.Read(buffer, sizeof(buffer));
    if (count == 0 || received.size() > kLargestRequestHead) return;
    received.append(buffer, count);
  }
  Request request;
  const std::string head = received.substr(0, headEnd);
  size_t lineEnd = head.find("\r\n");
  const std::string requestLine = head.substr(0, lineEnd);
  const size_t firstSpace = requestLine.find(' ');
  request.method = requestLine.substr(0, firstSpace);
  request.target = requestLine.substr(firstSpace + 1, requestLine.rfind(' ') - firstSpace - 1);
  while (lineEnd != std::string::npos) {
    const size_t next = head.find("\r\n", lineEnd + 2);
    const std::string line =
        head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
    const size_t colon = line.find(':');
    if (colon != std::string::npos)
      request.headers[Lower(line.substr(0, colon))] = line.substr(line.find_first_not_of(' ', colon + 1));
    lineEnd = next;
  }
  const size_t bodyLength = std::min<size_t>(
      std::strtoull(request.Header("content-length").c_str(), nullptr, 10), kLargestRequestBody);
  request.body = received.substr(headEnd + 4);
  while (request.body.size() < bodyLength) {
    const size_t count = connection.Read(buffer, sizeof(buffer));
    if (count == 0) return;
    request.body.append(buffer, count);
  }
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Requests.push_back(request);
  }
  const Response response = m_Handler(request);
  std::string answer = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
  for (const auto& [name, value] : response.headers)
    answer.append(name).append(": ").append(value).append("\r\n");
  if (response.sendContentLength)
    answer += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  answer += "Connection: close\r\n\r\n";
  if (!connection.Write(answer)) return;
  const size_t piece =
      response.pieceSize != 0 ? response.pieceSize : std::max<size_t>(response.body.size(), 1);
  for (size_t sent = 0; sent < response.body.size(); sent += piece) {
    if (sent != 0 && response.pieceDelayMilliseconds > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(response.pieceDelayMilliseconds));
    if (!connection.Write(response.body.substr(sent, piece))) {
      m_UnsentBodyBytes += response.body.size() - sent;
      return;
    }
  }
}
