#include "Runtime/Bindings/ApplicationBindings.h"

#include <string>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Utilities/ApplicationFolders.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/UserAuthorizationManager.h"
#include "Runtime/Platform/DeviceServices.h"
#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/Platform/SystemInfo.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/PreloadOperations.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/Scripting/AssemblyManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "ScriptingApi/Core/AsyncOperation.h"

namespace ApplicationBindings {

namespace {

constexpr const char* kEngineVersion = "4.6.8p1";
constexpr int kWebPlayerPlatforms[] = {3, 5};

zemra::Ref<zemra::String> ManagedText(const std::string& text) {
  return Scripting::StringNew(text.c_str());
}

// Every message the engine logs while scripts listen goes to Application.CallLogCallback.
void CallManagedLogCallback(const std::string& message, const std::string& stackTrace, int logType) {
  if (GetAssemblyManagerIfExists() == nullptr) return;
  const zemra::MethodInfo* method = Scripting::GetCommonScriptingClasses().applicationCallLogCallback;
  if (method == nullptr) return;
  ScriptingInvocation invocation(method);
  invocation.Arguments().AddString(message.c_str());
  invocation.Arguments().AddString(stackTrace.c_str());
  invocation.Arguments().AddInt(logType);
  invocation.Invoke();
}

}  // namespace

zemra::Ref<OrvexEngine::AsyncOperation> LoadLevelAsync(zemra::String* name, int32_t index, bool additive,
                                                       bool mustCompleteNextFrame) {
  ResolvedLevel level;
  if (!ResolveLevelPaths(Scripting::StringToCpp(name), index, level))
    return zemra::Ref<OrvexEngine::AsyncOperation>();
  ::AsyncOperation* operation = PreloadLevelOperation::LoadLevel(
      level.levelPath, level.sharedAssetsPath, level.index,
      additive ? PreloadLevelOperation::kAddLevel : PreloadLevelOperation::kLoadLevel, mustCompleteNextFrame);
  return zemra::MakeRef<OrvexEngine::AsyncOperation>(reinterpret_cast<intptr_t>(operation));
}

void CaptureScreenshot(zemra::String* fileName, int32_t superSize) {
  RequestScreenshot(Scripting::StringToCpp(fileName), superSize);
}

void Quit() {
  if (InputManager* input = GetInputManagerPtr()) input->SetQuitRequested(true);
}

int32_t get_loadedLevel() {
  return GetLoadedLevel();
}

zemra::Ref<zemra::String> get_loadedLevelName() {
  return ManagedText(GetLoadedLevelName());
}

int32_t get_levelCount() {
  return GetLevelCount();
}

bool get_isPlaying() {
  return IsWorldPlaying();
}

bool get_isEditor() {
  return false;
}

bool get_isWebPlayer() {
  const int platform = GetRuntimePlatform();
  for (int webPlayer : kWebPlayerPlatforms)
    if (platform == webPlayer) return true;
  return false;
}

int32_t get_platform() {
  return GetRuntimePlatform();
}

void set_runInBackground(bool value) {
  SetRunInBackground(value);
}

zemra::Ref<zemra::String> get_dataPath() {
  return ManagedText(Application::GetDataPath());
}

zemra::Ref<zemra::String> get_streamingAssetsPath() {
  return ManagedText(Application::GetStreamingAssetsPath());
}

zemra::Ref<zemra::String> get_persistentDataPath() {
  return ManagedText(Application::GetPersistentDataPath());
}

zemra::Ref<zemra::String> get_temporaryCachePath() {
  return ManagedText(Application::GetTemporaryCachePath());
}

zemra::Ref<zemra::String> get_absoluteURL() {
  const PlayerSettings* settings = GetPlayerSettingsPtr();
  return ManagedText(settings != nullptr ? settings->absoluteURL : std::string());
}

zemra::Ref<zemra::String> get_orvexVersion() {
  return ManagedText(kEngineVersion);
}

void OpenURL(zemra::String* url) {
  OpenURLWithSystem(Scripting::StringToCpp(url).c_str());
}

int32_t get_targetFrameRate() {
  return GetTargetFrameRate();
}

void set_targetFrameRate(int32_t frameRate) {
  SetTargetFrameRate(frameRate);
}

int32_t get_systemLanguage() {
  return SystemInfo::GetSystemLanguage();
}

void SetLogCallbackDefined(bool defined, bool fromAnyThread) {
  SetLogCallback(defined ? &CallManagedLogCallback : nullptr, fromAnyThread);
}

int32_t get_internetReachability() {
  return GetInternetReachability();
}

void ReplyToUserAuthorizationRequest(bool reply, bool /*remember: has no effect*/) {
  GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(reply ? 1 : 0);
}

int32_t GetUserAuthorizationRequestMode_Internal() {
  return GetUserAuthorizationManager().GetRequestedModes();
}

}  // namespace ApplicationBindings
