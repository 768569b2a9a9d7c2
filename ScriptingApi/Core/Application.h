#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Delegate.h"
#include "Runtime/Scripting/Runtime/Object.h"
#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra {
class String;
}  // namespace zemra

namespace OrvexEngine {

class AsyncOperation;

// The kind of a logged message, as the log callback receives it.
enum class LogType : int32_t {
  Error = 0,
  Assert = 1,
  Warning = 2,
  Log = 3,
  Exception = 4,
};

// The platform the player runs on (8 on this player).
enum class RuntimePlatform : int32_t {
  IPhonePlayer = 8,
};

// How the device reaches the internet.
enum class NetworkReachability : int32_t {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

// The user's language, as the engine numbers languages.
enum class SystemLanguage : int32_t {};

// The running application as scripts see it: levels, folders, platform facts, the frame rate, the log
// callback and the user's authorisation replies.
class Application : public zemra::Object {
  ZEMRA_CLASS(Application, zemra::Object)

 public:
  // (message, stack trace, type) for every message the engine logs.
  using LogCallback = zemra::Delegate<void(zemra::String*, zemra::String*, LogType)>;

  // Replaces the open level; the load completes in the next frame.
  static void LoadLevel(int32_t index);
  static void LoadLevel(zemra::String* name);
  // Adds the level's objects to the open one; the load completes in the next frame.
  static void LoadLevelAdditive(zemra::String* name);
  // The same loads in the background; null when no level of that name is in the build.
  static zemra::Ref<AsyncOperation> LoadLevelAsync(zemra::String* name);
  static zemra::Ref<AsyncOperation> LoadLevelAdditiveAsync(zemra::String* name);
  // Writes the next presented frame as a PNG file of that name in the documents folder; a super-size of 2 or
  // more renders it that many times larger.
  static void CaptureScreenshot(zemra::String* fileName, int32_t superSize = 0);

  // The player ends after the current frame.
  static void Quit();
  static int32_t get_loadedLevel();
  static zemra::Ref<zemra::String> get_loadedLevelName();
  static int32_t get_levelCount();
  static bool get_isPlaying();
  static bool get_isEditor();
  static bool get_isWebPlayer();
  static RuntimePlatform get_platform();
  static void set_runInBackground(bool value);
  static zemra::Ref<zemra::String> get_dataPath();
  static zemra::Ref<zemra::String> get_streamingAssetsPath();
  static zemra::Ref<zemra::String> get_persistentDataPath();
  static zemra::Ref<zemra::String> get_temporaryCachePath();
  static zemra::Ref<zemra::String> get_absoluteURL();
  static zemra::Ref<zemra::String> get_orvexVersion();
  static void OpenURL(zemra::String* url);
  // -1 (the default) and 0 or less run the platform's default rate.
  static int32_t get_targetFrameRate();
  static void set_targetFrameRate(int32_t value);
  static SystemLanguage get_systemLanguage();
  static NetworkReachability get_internetReachability();

  // One handler (or none, for null) receives every message the engine logs on the main thread.
  static void RegisterLogCallback(LogCallback* handler);
  // The engine calls it for every logged message while a handler is registered.
  static void CallLogCallback(zemra::String* logString, zemra::String* stackTrace, LogType type);

  // The user's answer to a pending camera or microphone request.
  static void ReplyToUserAuthorizationRequest(bool reply);
  static int32_t GetUserAuthorizationRequestMode();
  // Web pages host no player here: nothing happens.
  static void CallHostPage(zemra::String* functionName, zemra::Object* arguments);

  // The internal calls behind the members above.
  static void SetLogCallbackDefined(bool defined, bool fromAnyThread);
  static void ReplyToUserAuthorizationRequest(bool reply, bool remember);
  static int32_t GetUserAuthorizationRequestMode_Internal();
};

}  // namespace OrvexEngine

ZEMRA_VALUE_TYPE(OrvexEngine::LogType);
ZEMRA_VALUE_TYPE(OrvexEngine::RuntimePlatform);
ZEMRA_VALUE_TYPE(OrvexEngine::NetworkReachability);
ZEMRA_VALUE_TYPE(OrvexEngine::SystemLanguage);
