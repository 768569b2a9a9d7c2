// The engine's web requests against local HTTP and HTTPS servers: what goes out, how the transfer's events
// reach the request, and when a download becomes a web stream.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "Classes/Orvex/WWWConnection.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Runtime/Platform/Web/WWW.h"
#include "Runtime/Platform/Web/iPhoneWWW.h"
#include "Runtime/WebFiles/DownloadStream.h"
#include "Runtime/WebFiles/FileStream.h"
#include "Tests/Support/LocalHttpServer.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/WebFileBuilder.h"

namespace {

using Response = LocalHttpServer::Response;

// Owns one reference to a request.
struct RequestHolder {
  explicit RequestHolder(WWW* request) : request(request) {}
  ~RequestHolder() { request->Release(); }
  RequestHolder(const RequestHolder&) = delete;
  RequestHolder& operator=(const RequestHolder&) = delete;
  WWW* operator->() const { return request; }
  iPhoneWWW& Platform() const { return *static_cast<iPhoneWWW*>(request); }
  WWW* request;
};

WWW* Get(const std::string& url, const HeaderMap& headers = {}) {
  return WWW::Create(url.c_str(), nullptr, 0, headers, false, 0, 0);
}

std::string DataOf(WWW& request) {
  return request.GetData() == nullptr
             ? std::string()
             : std::string(reinterpret_cast<const char*>(request.GetData()), request.GetSize());
}

std::string ErrorOf(WWW& request) {
  return request.GetError() != nullptr ? request.GetError() : "";
}

// Pumps the transfers until the condition holds; every wait has an end.
template <class Condition>
bool PumpUntil(Condition condition) {
  for (int step = 0; step < 2000 && !condition(); ++step)
    OrvexWWWPumpConnections(5);
  return condition();
}

Response Text(std::string body) {
  Response response;
  response.headers = {{"Content-Type", "text/plain"}};
  response.body = std::move(body);
  return response;
}

TEST(WebRequest, GetSendsTheEngineVersionAndReceivesBodyAndHeaders) {
  LocalHttpServer server([](const LocalHttpServer::Request&) { return Text("hello engine"); });
  ASSERT_TRUE(server.IsRunning());
  RequestHolder request(
      Get(server.Url("/greeting?lang=en"), {{"X-Orvex-Version", "0.1"}, {"X-Game", "arena"}}));
  EXPECT_EQ(WWW::kPlatformRequest, request->GetKind());
  EXPECT_FALSE(request->IsDone());
  request->BlockUntilDone();

  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(nullptr, request->GetError());
  EXPECT_EQ("hello engine", DataOf(*request.request));
  EXPECT_EQ(1.0f, request->GetProgress());
  EXPECT_EQ(1.0f, request->GetUploadProgress());
  EXPECT_EQ(0.0, request->GetETA());
  EXPECT_NE(std::string::npos, request->GetResponseHeaders().find("Content-Type: text/plain\n"));
  EXPECT_EQ(nullptr, request->GetWebStream());  // plain data
  ASSERT_EQ(1u, server.RequestCount());
  const LocalHttpServer::Request sent = server.Requests()[0];
  EXPECT_EQ("GET", sent.method);
  EXPECT_EQ("/greeting?lang=en", sent.target);
  EXPECT_EQ("4.6.8p1", sent.Header("x-orvex-version"));  // the caller's value is replaced
  EXPECT_EQ("arena", sent.Header("x-game"));
}

TEST(WebRequest, PostDataOfPositiveLengthMakesAPost) {
  LocalHttpServer server([](const LocalHttpServer::Request& request) { return Text("got " + request.body); });
  const std::string body = "score=12&name=a+b";
  struct Case {
    const char* data;
    int length;
    const char* method;
  };
  const Case cases[] = {
      {body.c_str(), static_cast<int>(body.size()), "POST"}, {body.c_str(), 0, "GET"}, {nullptr, 5, "GET"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const size_t before = server.RequestCount();
    RequestHolder request(WWW::Create(server.Url("/score").c_str(), c.data, c.length, {}, false, 0, 0));
    request->BlockUntilDone();
    ASSERT_EQ(before + 1, server.RequestCount());
    const LocalHttpServer::Request sent = server.Requests().back();
    EXPECT_EQ(c.method, sent.method);
    if (std::string(c.method) == "POST") {
      EXPECT_EQ(body, sent.body);
      EXPECT_EQ(std::to_string(body.size()), sent.Header("content-length"));
      EXPECT_EQ("got " + body, DataOf(*request.request));
    }
  }
}

// A refused request reports the status first, then the response, and nothing more: no data, no finish.
TEST(WebRequest, AnHttpErrorEndsTheRequestWithTheStatusText) {
  LocalHttpServer server([](const LocalHttpServer::Request&) {
    Response response = Text(std::string(100000, 'x'));
    response.status = 404;
    response.reason = "Nope";
    return response;
  });
  RequestHolder request(Get(server.Url("/missing")));
  ASSERT_TRUE(PumpUntil([&] { return request->IsDone(); }));
  EXPECT_EQ("404: not found", ErrorOf(*request.request));
  EXPECT_EQ(1.0f, request->GetProgress());
  EXPECT_EQ(1.0f, request->GetUploadProgress());  // the response was reported after the error
  EXPECT_NE(std::string::npos, request->GetResponseHeaders().find("Content-Type: text/plain\n"));
  for (int step = 0; step < 20; ++step)
    OrvexWWWPumpConnections(5);
  EXPECT_EQ(0u, request->GetSize());
  EXPECT_EQ(nullptr, request->GetWebStream());
}

TEST(WebRequest, AnAbortTakesEffectAtTheNextDataChunk) {
  LocalHttpServer server([](const LocalHttpServer::Request&) {
    Response response = Text(std::string(64 * 1024, 'a'));
    response.pieceSize = 4096;
    response.pieceDelayMilliseconds = 20;
    return response;
  });
  RequestHolder request(Get(server.Url("/slow")));
  ASSERT_TRUE(PumpUntil([&] { return request->GetSize() > 0; }));
  const uint32_t atCancel = request->GetSize();
  request->Cancel();
  EXPECT_FALSE(request->IsDone());  // only marked: the next chunk is reported, then the transfer cancelled
  request->BlockUntilDone();        // a cancelled transfer never finishes, yet the wait ends
  const uint32_t size = request->GetSize();
  for (int step = 0; step < 20; ++step)
    OrvexWWWPumpConnections(5);
  EXPECT_FALSE(request->IsDone());
  EXPECT_GT(size, atCancel);
  EXPECT_EQ(size, request->GetSize());
  EXPECT_LT(size, 64u * 1024u);
}

TEST(WebRequest, ATransportFailureEndsTheRequestWithAnError) {
  int closedPort = 0;
  {
    LocalHttpServer closed([](const LocalHttpServer::Request&) { return Response(); });
    closedPort = closed.Port();
  }
  RequestHolder request(Get("http://127.0.0.1:" + std::to_string(closedPort) + "/"));
  request->BlockUntilDone();
  EXPECT_TRUE(request->IsDone());
  EXPECT_NE("", ErrorOf(*request.request));
  EXPECT_EQ(0u, request->GetSize());
}

TEST(WebRequest, TlsIsVerifiedAgainstTheConfiguredAuthorities) {
  ASSERT_TRUE(TestCertificates::Get().valid) << "the openssl tool could not make the test certificates";
  LocalHttpServer server([](const LocalHttpServer::Request&) { return Text("secure"); }, true);
  ASSERT_TRUE(server.IsRunning());
  {
    // The system's authorities do not know the test CA: the server's certificate is refused.
    OrvexWWWSetCertificateAuthorities("");
    RequestHolder request(Get(server.Url("/")));
    request->BlockUntilDone();
    EXPECT_NE("", ErrorOf(*request.request));
    EXPECT_EQ("", DataOf(*request.request));
  }
  OrvexWWWSetCertificateAuthorities(TestCertificates::Get().authorityFile);
  RequestHolder request(Get(server.Url("/")));
  request->BlockUntilDone();
  OrvexWWWSetCertificateAuthorities("");
  EXPECT_EQ("", ErrorOf(*request.request));
  EXPECT_EQ("secure", DataOf(*request.request));
}

// The URL's credentials answer the first challenge of its own host; a redirect to another host never
// receives them.
TEST(WebRequest, CredentialsFromTheURLAnswerTheChallengeAndStayWithTheHost) {
  LocalHttpServer other([](const LocalHttpServer::Request&) { return Text("elsewhere"); });
  const std::string expected = "Basic dXNlcjpwYXNz";  // user:pass
  LocalHttpServer server([&](const LocalHttpServer::Request& request) {
    if (request.target == "/moved") {
      Response moved;
      moved.status = 302;
      moved.reason = "Found";
      moved.headers = {{"Location", "http://localhost:" + std::to_string(other.Port()) + "/landing"}};
      return moved;
    }
    if (request.Header("authorization") != expected) {
      Response challenge;
      challenge.status = 401;
      challenge.reason = "Unauthorized";
      challenge.headers = {{"WWW-Authenticate", "Basic realm=\"arena\""}};
      return challenge;
    }
    return Text("welcome");
  });
  const std::string host = "127.0.0.1:" + std::to_string(server.Port());
  RequestHolder request(Get("http://user:pass@" + host + "/secret?x=1"));
  EXPECT_EQ("http://" + host + "/secret?x=1", std::string(request->GetUrl()));
  request->BlockUntilDone();
  EXPECT_EQ("welcome", DataOf(*request.request));
  ASSERT_EQ(2u, server.RequestCount());
  EXPECT_EQ("", server.Requests()[0].Header("authorization"));  // asked without them first

  RequestHolder redirected(Get("http://user:pass@" + host + "/moved"));
  redirected->BlockUntilDone();
  EXPECT_EQ("elsewhere", DataOf(*redirected.request));
  ASSERT_EQ(1u, other.RequestCount());
  EXPECT_EQ("", other.Requests()[0].Header("authorization"));

  // An empty password answers no challenge.
  RequestHolder refused(Get("http://user:@" + host + "/secret"));
  refused->BlockUntilDone();
  EXPECT_EQ("401: unauthorized", ErrorOf(*refused.request));
}

TEST(WebRequest, TheRebuiltURLKeepsQueryFragmentAndIPv6Brackets) {
  RequestHolder request(Get("http://user:pass@[::1]:9/path/a.bundle?v=2&k=3#part"));
  EXPECT_EQ("http://[::1]:9/path/a.bundle?v=2&k=3#part", std::string(request->GetUrl()));
  RequestHolder plain(Get("http://[::1]:9/b?c=d"));
  EXPECT_EQ("http://[::1]:9/b?c=d", std::string(plain->GetUrl()));
  request->Cancel();
}

TEST(WebRequest, AFileURLGetsNoVersionHeaderAndNoHttpResponse) {
  TempFolder folder;
  const std::string path = folder.WriteFile("local.txt", "from disk");
  RequestHolder request(Get("file://" + path));
  request->BlockUntilDone();
  EXPECT_EQ(nullptr, request->GetError());
  EXPECT_EQ("from disk", DataOf(*request.request));
  EXPECT_EQ("", request->GetResponseHeaders());
}

// A download that begins with a web-file header goes through one web stream, which gets every byte once.
TEST(WebRequest, AWebFileDownloadFeedsOneWebStream) {
  WebFileBuilder builder;
  builder.AddFile("CAB-first", std::string(300000, '1')).AddFile("CAB-second", std::string(5000, '2'));
  const std::string file = builder.Build(false);
  LocalHttpServer server([&](const LocalHttpServer::Request&) {
    Response response;
    response.body = file;
    response.pieceSize = 65536;
    response.pieceDelayMilliseconds = 2;
    return response;
  });
  RequestHolder request(Get(server.Url("/bundle.bundle")));
  request->BlockUntilDone();
  ASSERT_NE(nullptr, request->GetWebStream());
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(file.size(), request->GetSize());
  const DownloadStream& stream = *request->GetWebStream();
  EXPECT_EQ("", stream.GetError());
  EXPECT_TRUE(stream.IsFinished());
  EXPECT_EQ(file.size() - stream.GetHeader().headerSize, stream.GetBytesProcessed());
  ASSERT_EQ(2u, stream.GetFileStream()->GetEntries().size());
  EXPECT_FALSE(request->IsCached());
}

TEST(WebRequest, TimeLeftFollowsTheMeanRate) {
  // Started just now: the elapsed time counts as 0.1 s, so 1000 bytes make 10,000 bytes per second.
  EXPECT_DOUBLE_EQ(0.9, WWW::EstimateTimeLeft(1000, 10000, GetTimeSinceStartup() + 100.0));
  EXPECT_DOUBLE_EQ(0.0, WWW::EstimateTimeLeft(2000, 1000, 0.0));  // more than announced: nothing left
}

}  // namespace
