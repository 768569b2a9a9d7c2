#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/UserAuthorizationManager.h"
#include "ScriptingApi/Core/Application.h"
#include "Tests/ScriptingApi/ScriptingApiTestEnvironment.h"

namespace applicationtest {

using OrvexEngine::Application;
using OrvexEngine::LogType;

TEST(Application, PlatformFactsOfThisPlayer) {
  EXPECT_EQ("4.6.8p1", apitest::Text(Application::get_orvexVersion()));
  EXPECT_FALSE(Application::get_isEditor());
  EXPECT_FALSE(Application::get_isWebPlayer());
  EXPECT_EQ(OrvexEngine::RuntimePlatform::IPhonePlayer, Application::get_platform());
  EXPECT_EQ("", apitest::Text(Application::get_absoluteURL())) << "no player settings: no URL";
  const std::string data = apitest::Text(Application::get_dataPath());
  EXPECT_EQ(data + "/Raw", apitest::Text(Application::get_streamingAssetsPath()));
}

TEST(Application, FrameRateAndQuitReachThePlayer) {
  const int32_t before = Application::get_targetFrameRate();
  Application::set_targetFrameRate(30);
  EXPECT_EQ(30, Application::get_targetFrameRate());
  Application::set_targetFrameRate(before);

  Application::Quit();
  EXPECT_TRUE(GetInputManager().GetQuitRequested());
  GetInputManager().SetQuitRequested(false);
}

// The managed half of the log callback: the engine calls CallLogCallback, which runs the registered chain.
TEST(Application, TheLogCallbackRunsTheRegisteredHandlerUntilNullIsRegistered) {
  std::vector<std::string> heard;
  auto handler = Application::LogCallback::FromCallable(
      [&heard](zemra::String* message, zemra::String* stackTrace, LogType type) {
        heard.push_back(zemra::String::ToUtf8(message) + "|" + zemra::String::ToUtf8(stackTrace) + "|" +
                        std::to_string(static_cast<int>(type)));
      });
  Application::RegisterLogCallback(handler.Get());
  Application::CallLogCallback(apitest::Managed("hello").Get(), apitest::Managed("at here").Get(),
                               LogType::Warning);
  Application::RegisterLogCallback(nullptr);
  Application::CallLogCallback(apitest::Managed("unheard").Get(), nullptr, LogType::Log);
  EXPECT_EQ(std::vector<std::string>{"hello|at here|2"}, heard);
}

TEST(Application, AHandlerThatThrowsReachesTheCaller) {
  auto handler = Application::LogCallback::FromCallable(
      [](zemra::String*, zemra::String*, LogType) { throw zemra::InvalidOperationException("handler"); });
  Application::RegisterLogCallback(handler.Get());
  EXPECT_THROW(Application::CallLogCallback(apitest::Managed("m").Get(), nullptr, LogType::Error),
               zemra::InvalidOperationException);
  Application::RegisterLogCallback(nullptr);
}

TEST(Application, AReplyEndsTheAuthorizationRequest) {
  UserAuthorizationManager& authorization = GetUserAuthorizationManager();
  authorization.RequestUserAuthorization(UserAuthorizationManager::kMicrophone, nullptr);
  EXPECT_EQ(UserAuthorizationManager::kMicrophone, Application::GetUserAuthorizationRequestMode());
  Application::ReplyToUserAuthorizationRequest(true);
  EXPECT_EQ(0, Application::GetUserAuthorizationRequestMode());
  EXPECT_NE(0, authorization.GetGrantedModes() & UserAuthorizationManager::kMicrophone);
}

}  // namespace applicationtest
