#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/Ref.h"

namespace OrvexEngine {
class AsyncOperation;
}  // namespace OrvexEngine
namespace zemra {
class String;
}  // namespace zemra

// The native side of OrvexEngine.Application.
namespace ApplicationBindings {
// Queues the load of the level named (index -1) or of the build index, replacing the open level or added to
// it; a load that must complete next frame blocks the next frame until it is in. Null, with the player's
// error, when the build has no such level.
zemra::Ref<OrvexEngine::AsyncOperation> LoadLevelAsync(zemra::String* name, int32_t index, bool additive,
                                                       bool mustCompleteNextFrame);
// Records a screenshot of the next presented frame in the documents folder.
void CaptureScreenshot(zemra::String* fileName, int32_t superSize);

// Asks the shell to end the process after the current frame.
void Quit();
int32_t get_loadedLevel();
zemra::Ref<zemra::String> get_loadedLevelName();
int32_t get_levelCount();
bool get_isPlaying();
bool get_isEditor();
bool get_isWebPlayer();
int32_t get_platform();
void set_runInBackground(bool value);
zemra::Ref<zemra::String> get_dataPath();
zemra::Ref<zemra::String> get_streamingAssetsPath();
zemra::Ref<zemra::String> get_persistentDataPath();
zemra::Ref<zemra::String> get_temporaryCachePath();
zemra::Ref<zemra::String> get_absoluteURL();
zemra::Ref<zemra::String> get_orvexVersion();
// Hands a well-formed absolute URL to the user's handler; anything else opens nothing.
void OpenURL(zemra::String* url);
int32_t get_targetFrameRate();
void set_targetFrameRate(int32_t frameRate);
int32_t get_systemLanguage();
// Installs or removes the engine's log callback, which passes every message to the managed
// Application.CallLogCallback; with fromAnyThread false, messages of other threads are not passed.
void SetLogCallbackDefined(bool defined, bool fromAnyThread);
// 0 not reachable, 1 over the carrier's network, 2 over a local network.
int32_t get_internetReachability();
// A true reply grants the requested modes; either way the pending request ends.
void ReplyToUserAuthorizationRequest(bool reply, bool remember);
int32_t GetUserAuthorizationRequestMode_Internal();
}  // namespace ApplicationBindings
