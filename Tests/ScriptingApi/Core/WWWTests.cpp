// Scripted web requests against a local HTTP server: what goes out, what comes back, and the disposed handle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Orvex/WWWConnection.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/TimeManager.h"
#include "Runtime/Platform/Web/WWWScriptHooks.h"
#include "Runtime/Scripting/Runtime/Enumerator.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "ScriptingApi/Core/GameObject.h"
#include "ScriptingApi/Core/WWW.h"
#include "Tests/ScriptingApi/ScriptingApiTestEnvironment.h"
#include "Tests/Support/LocalHttpServer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

namespace wwwtest {

using apitest::Managed;
using apitest::Text;
using OrvexEngine::WWW;
using Response = LocalHttpServer::Response;

// Pumps the transfers until the request is done; every wait has an end.
bool Finish(WWW& request) {
  for (int step = 0; step < 2000 && !request.get_isDone(); ++step)
    OrvexWWWPumpConnections(5);
  return request.get_isDone();
}

std::string BytesOf(WWW& request) {
  const auto bytes = request.get_bytes();
  return std::string(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->GetLength()));
}

zemra::Ref<zemra::Array<uint8_t>> Body(const std::string& text) {
  auto bytes = zemra::Array<uint8_t>::New(static_cast<int32_t>(text.size()));
  for (size_t i = 0; i < text.size(); ++i)
    (*bytes)[static_cast<int32_t>(i)] = static_cast<uint8_t>(text[i]);
  return bytes;
}

zemra::Ref<zemra::Array<zemra::String>> Headers(const std::vector<const char*>& texts) {
  auto headers = zemra::Array<zemra::String>::New(static_cast<int32_t>(texts.size()));
  for (size_t i = 0; i < texts.size(); ++i)
    (*headers)[static_cast<int32_t>(i)] = Managed(texts[i]);
  return headers;
}

Response Answer(std::string body, int status = 200, std::string reason = "OK") {
  Response response;
  response.status = status;
  response.reason = std::move(reason);
  response.headers = {{"Content-Type", "text/plain"}};
  response.body = std::move(body);
  return response;
}

TEST(WWW, AGetWithoutBodyCarriesTheEngineVersionAndReadsTheAnswer) {
  LocalHttpServer server([](const LocalHttpServer::Request&) { return Answer("hello script"); });
  ASSERT_TRUE(server.IsRunning());
  const auto request = zemra::MakeRef<WWW>(Managed(server.Url("/a?b=c").c_str()).Get());
  EXPECT_EQ(0, request->get_bytes()->GetLength()) << "nothing while the request runs";
  ASSERT_TRUE(Finish(*request));
  EXPECT_EQ(nullptr, request->get_error());
  EXPECT_EQ("hello script", BytesOf(*request));
  EXPECT_EQ(1.0f, request->get_progress());
  EXPECT_EQ(server.Url("/a?b=c"), Text(request->get_url()));
  EXPECT_NE(std::string::npos, Text(request->get_responseHeadersString()).find("Content-Type: text/plain"));
  request->set_threadPriority(OrvexEngine::ThreadPriority::High);

  // An empty body is a GET as well.
  const auto empty = zemra::MakeRef<WWW>(Managed(server.Url("/empty").c_str()).Get(), Body("").Get());
  ASSERT_TRUE(Finish(*empty));
  const auto requests = server.Requests();
  ASSERT_EQ(2u, requests.size());
  for (const auto& sent : requests) {
    EXPECT_EQ("GET", sent.method);
    EXPECT_EQ("4.6.8p1", sent.Header("x-orvex-version"));
  }
}

TEST(WWW, AOneBytePostSendsItsLengthAndHeaderLinesCannotBeInjected) {
  LocalHttpServer server([](const LocalHttpServer::Request&) { return Answer("posted"); });
  LogCapture log;
  const auto headers =
      Headers({"X-Game", "arena", "X-Evil", "1\r\nX-Injected: yes", "X-Bad\nName", "2", "X-Unpaired"});
  const auto request =
      zemra::MakeRef<WWW>(Managed(server.Url("/post").c_str()).Get(), Body("x").Get(), headers.Get());
  ASSERT_TRUE(Finish(*request));
  ASSERT_EQ(1u, server.RequestCount());
  const LocalHttpServer::Request sent = server.Requests()[0];
  EXPECT_EQ("POST", sent.method);
  EXPECT_EQ("1", sent.Header("content-length"));
  EXPECT_EQ("x", sent.body);
  EXPECT_EQ("arena", sent.Header("x-game"));
  EXPECT_EQ("", sent.Header("x-evil"));
  EXPECT_EQ("", sent.Header("x-injected"));
  EXPECT_EQ("", sent.Header("x-unpaired"));
  EXPECT_EQ(2, std::count_if(log.Lines().begin(), log.Lines().end(), [](const LogCapture::Line& line) {
              return line.text.find("line break was refused") != std::string::npos;
            }));
}

TEST(WWW, HttpErrorsAndRefusedSchemesShowInError) {
  LocalHttpServer server([](const LocalHttpServer::Request&) { return Answer("gone", 404, "Not Found"); });
  const auto missing = zemra::MakeRef<WWW>(Managed(server.Url("/missing").c_str()).Get());
  ASSERT_TRUE(Finish(*missing));
  ASSERT_NE(nullptr, missing->get_error());
  EXPECT_EQ(nullptr, missing->get_assetBundle()) << "an error page is no bundle";
  EXPECT_NE(std::string::npos, Text(missing->get_error()).find("404"));

  const auto refused = zemra::MakeRef<WWW>(Managed("gopher://127.0.0.1/").Get());
  ASSERT_TRUE(Finish(*refused));
  EXPECT_NE(nullptr, refused->get_error());
}

TEST(WWW, LocalFilesAreReadWithoutTheVersionHeader) {
  TempFolder folder;
  const std::string path = folder.WriteFile("data.txt", "local bytes");
  const auto request = zemra::MakeRef<WWW>(Managed(("file://" + path).c_str()).Get());
  ASSERT_TRUE(Finish(*request));
  EXPECT_EQ(nullptr, request->get_error());
  EXPECT_EQ("local bytes", BytesOf(*request));
}

TEST(WWW, ADisposedRequestRefusesEveryMember) {
  LocalHttpServer server([](const LocalHttpServer::Request&) { return Answer("late"); });
  const auto request = zemra::MakeRef<WWW>(Managed(server.Url("/slow").c_str()).Get());
  request->Dispose();
  request->Dispose();
  try {
    request->get_isDone();
    ADD_FAILURE() << "a disposed request answered";
  } catch (const zemra::NullReferenceException& e) {
    EXPECT_EQ("WWW class has already been disposed.", e.GetMessageUtf8());
  }
  EXPECT_THROW(request->get_bytes(), zemra::NullReferenceException);
  EXPECT_THROW(request->get_error(), zemra::NullReferenceException);
}

int& Resumed() {
  static int resumed = 0;
  return resumed;
}

zemra::Iterator WaitFor(zemra::Ref<WWW> request) {
  co_yield request;
  ++Resumed();
}

// The scheduler waits on the request through the web module's hooks and resumes the coroutine in the first
// frame that finds the request done.
TEST(WWW, ACoroutineThatYieldsARequestResumesWhenItEnds) {
  InstallWWWScriptHooks();
  LocalHttpServer server([](const LocalHttpServer::Request&) { return Answer("awaited"); });
  const auto gameObject = zemra::MakeRef<OrvexEngine::GameObject>(Managed("Downloader").Get());
  const auto script = gameObject->AddComponent<apitest::Recorder>();
  const auto request = zemra::MakeRef<WWW>(Managed(server.Url("/wait").c_str()).Get());
  Resumed() = 0;
  ASSERT_NE(nullptr,
            script->StartCoroutine(WaitFor(request).operator zemra::Ref<zemra::IEnumerator>().Get()));
  EXPECT_EQ(0, Resumed()) << "the coroutine waits, whatever the transfer did meanwhile";

  for (int frame = 0; frame < 2000 && Resumed() == 0; ++frame) {
    OrvexWWWPumpConnections(5);
    GetTimeManager().Update();
    GetDelayedCallManager().Update(DelayedCallManager::kRunDynamicFrameRate);
  }
  EXPECT_EQ(1, Resumed());
  EXPECT_TRUE(request->get_isDone());
  EXPECT_EQ("awaited", BytesOf(*request));
  OrvexEngine::Object::DestroyImmediate(gameObject.Get());
}

}  // namespace wwwtest
