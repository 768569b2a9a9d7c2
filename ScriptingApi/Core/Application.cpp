#include "ScriptingApi/Core/Application.h"

#include <mutex>

#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Core/AsyncOperation.h"

namespace OrvexEngine {

namespace {
zemra::InternalCallSite<zemra::Ref<AsyncOperation>(zemra::String*, int32_t, bool, bool)> s_LoadLevelAsync(
    "OrvexEngine.Application::LoadLevelAsync(System.String,System.Int32,System.Boolean,System.Boolean)");
zemra::InternalCallSite<void(zemra::String*, int32_t)> s_CaptureScreenshot(
    "OrvexEngine.Application::CaptureScreenshot(System.String,System.Int32)");
zemra::InternalCallSite<void()> s_Quit("OrvexEngine.Application::Quit()");
zemra::InternalCallSite<int32_t()> s_GetLoadedLevel("OrvexEngine.Application::get_loadedLevel()");
zemra::InternalCallSite<zemra::Ref<zemra::String>()> s_GetLoadedLevelName(
    "OrvexEngine.Application::get_loadedLevelName()");
zemra::InternalCallSite<int32_t()> s_GetLevelCount("OrvexEngine.Application::get_levelCount()");
zemra::InternalCallSite<bool()> s_GetIsPlaying("OrvexEngine.Application::get_isPlaying()");
zemra::InternalCallSite<bool()> s_GetIsEditor("OrvexEngine.Application::get_isEditor()");
zemra::InternalCallSite<bool()> s_GetIsWebPlayer("OrvexEngine.Application::get_isWebPlayer()");
zemra::InternalCallSite<int32_t()> s_GetPlatform("OrvexEngine.Application::get_platform()");
zemra::InternalCallSite<void(bool)> s_SetRunInBackground(
    "OrvexEngine.Application::set_runInBackground(System.Boolean)");
zemra::InternalCallSite<zemra::Ref<zemra::String>()> s_GetDataPath("OrvexEngine.Application::get_dataPath()");
zemra::InternalCallSite<zemra::Ref<zemra::String>()> s_GetStreamingAssetsPath(
    "OrvexEngine.Application::get_streamingAssetsPath()");
zemra::InternalCallSite<zemra::Ref<zemra::String>()> s_GetPersistentDataPath(
    "OrvexEngine.Application::get_persistentDataPath()");
zemra::InternalCallSite<zemra::Ref<zemra::String>()> s_GetTemporaryCachePath(
    "OrvexEngine.Application::get_temporaryCachePath()");
zemra::InternalCallSite<zemra::Ref<zemra::String>()> s_GetAbsoluteURL(
    "OrvexEngine.Application::get_absoluteURL()");
zemra::InternalCallSite<zemra::Ref<zemra::String>()> s_GetOrvexVersion(
    "OrvexEngine.Application::get_orvexVersion()");
zemra::InternalCallSite<void(zemra::String*)> s_OpenURL("OrvexEngine.Application::OpenURL(System.String)");
zemra::InternalCallSite<int32_t()> s_GetTargetFrameRate("OrvexEngine.Application::get_targetFrameRate()");
zemra::InternalCallSite<void(int32_t)> s_SetTargetFrameRate(
    "OrvexEngine.Application::set_targetFrameRate(System.Int32)");
zemra::InternalCallSite<int32_t()> s_GetSystemLanguage("OrvexEngine.Application::get_systemLanguage()");
zemra::InternalCallSite<int32_t()> s_GetInternetReachability(
    "OrvexEngine.Application::get_internetReachability()");
zemra::InternalCallSite<void(bool, bool)> s_SetLogCallbackDefined(
    "OrvexEngine.Application::SetLogCallbackDefined(System.Boolean,System.Boolean)");
zemra::InternalCallSite<void(bool, bool)> s_ReplyToUserAuthorizationRequest(
    "OrvexEngine.Application::ReplyToUserAuthorizationRequest(System.Boolean,System.Boolean)");
zemra::InternalCallSite<int32_t()> s_GetUserAuthorizationRequestMode(
    "OrvexEngine.Application::GetUserAuthorizationRequestMode_Internal()");

constexpr int32_t kByName = -1;

// The registered log handler. Any thread may register while the main thread logs, so the slot is read and
// written under a lock (a full barrier either way). It lives as long as the process: the handler it holds
// goes when a new one (or null) is registered.
struct LogCallbackSlot {
  std::mutex lock;
  zemra::Ref<Application::LogCallback> handler;
};

LogCallbackSlot& LogCallbackHolder() {
  static auto* slot = new LogCallbackSlot();
  return *slot;
}
}  // namespace

void Application::LoadLevel(int32_t index) {
  s_LoadLevelAsync(nullptr, index, false, true);
}

void Application::LoadLevel(zemra::String* name) {
  s_LoadLevelAsync(name, kByName, false, true);
}

void Application::LoadLevelAdditive(zemra::String* name) {
  s_LoadLevelAsync(name, kByName, true, true);
}

zemra::Ref<AsyncOperation> Application::LoadLevelAsync(zemra::String* name) {
  return s_LoadLevelAsync(name, kByName, false, false);
}

zemra::Ref<AsyncOperation> Application::LoadLevelAdditiveAsync(zemra::String* name) {
  return s_LoadLevelAsync(name, kByName, true, false);
}

void Application::CaptureScreenshot(zemra::String* fileName, int32_t superSize) {
  s_CaptureScreenshot(fileName, superSize);
}

void Application::Quit() {
  s_Quit();
}
int32_t Application::get_loadedLevel() {
  return s_GetLoadedLevel();
}
zemra::Ref<zemra::String> Application::get_loadedLevelName() {
  return s_GetLoadedLevelName();
}
int32_t Application::get_levelCount() {
  return s_GetLevelCount();
}
bool Application::get_isPlaying() {
  return s_GetIsPlaying();
}
bool Application::get_isEditor() {
  return s_GetIsEditor();
}
bool Application::get_isWebPlayer() {
  return s_GetIsWebPlayer();
}
RuntimePlatform Application::get_platform() {
  return static_cast<RuntimePlatform>(s_GetPlatform());
}
void Application::set_runInBackground(bool value) {
  s_SetRunInBackground(value);
}
zemra::Ref<zemra::String> Application::get_dataPath() {
  return s_GetDataPath();
}
zemra::Ref<zemra::String> Application::get_streamingAssetsPath() {
  return s_GetStreamingAssetsPath();
}
zemra::Ref<zemra::String> Application::get_persistentDataPath() {
  return s_GetPersistentDataPath();
}
zemra::Ref<zemra::String> Application::get_temporaryCachePath() {
  return s_GetTemporaryCachePath();
}
zemra::Ref<zemra::String> Application::get_absoluteURL() {
  return s_GetAbsoluteURL();
}
zemra::Ref<zemra::String> Application::get_orvexVersion() {
  return s_GetOrvexVersion();
}
void Application::OpenURL(zemra::String* url) {
  s_OpenURL(url);
}
int32_t Application::get_targetFrameRate() {
  return s_GetTargetFrameRate();
}
void Application::set_targetFrameRate(int32_t value) {
  s_SetTargetFrameRate(value);
}
SystemLanguage Application::get_systemLanguage() {
  return static_cast<SystemLanguage>(s_GetSystemLanguage());
}
NetworkReachability Application::get_internetReachability() {
  return static_cast<NetworkReachability>(s_GetInternetReachability());
}

void Application::RegisterLogCallback(LogCallback* handler) {
  {
    LogCallbackSlot& slot = LogCallbackHolder();
    const std::lock_guard<std::mutex> guard(slot.lock);
    slot.handler = zemra::Ref<LogCallback>(handler);
  }
  SetLogCallbackDefined(handler != nullptr, false);
}

void Application::CallLogCallback(zemra::String* logString, zemra::String* stackTrace, LogType type) {
  zemra::Ref<LogCallback> handler;
  {
    LogCallbackSlot& slot = LogCallbackHolder();
    const std::lock_guard<std::mutex> guard(slot.lock);
    handler = slot.handler;
  }
  if (handler != nullptr) handler->Invoke(logString, stackTrace, type);
}

void Application::ReplyToUserAuthorizationRequest(bool reply) {
  ReplyToUserAuthorizationRequest(reply, false);
}
int32_t Application::GetUserAuthorizationRequestMode() {
  return GetUserAuthorizationRequestMode_Internal();
}
void Application::CallHostPage(zemra::String* /*functionName*/, zemra::Object* /*arguments*/) {}

void Application::SetLogCallbackDefined(bool defined, bool fromAnyThread) {
  s_SetLogCallbackDefined(defined, fromAnyThread);
}
void Application::ReplyToUserAuthorizationRequest(bool reply, bool remember) {
  s_ReplyToUserAuthorizationRequest(reply, remember);
}
int32_t Application::GetUserAuthorizationRequestMode_Internal() {
  return s_GetUserAuthorizationRequestMode();
}

}  // namespace OrvexEngine

ZEMRA_REFLECT_VALUE(OrvexEngine::LogType, "OrvexEngine", "LogType") {}
ZEMRA_REFLECT_VALUE(OrvexEngine::RuntimePlatform, "OrvexEngine", "RuntimePlatform") {}
ZEMRA_REFLECT_VALUE(OrvexEngine::NetworkReachability, "OrvexEngine", "NetworkReachability") {}
ZEMRA_REFLECT_VALUE(OrvexEngine::SystemLanguage, "OrvexEngine", "SystemLanguage") {}
ZEMRA_REFLECT(OrvexEngine::Application, "OrvexEngine", "Application") {
  r.Method("CallLogCallback", &OrvexEngine::Application::CallLogCallback);
}
