#include "Runtime/Player/PlayerLoop.h"

#include <cmath>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/VersionNumber.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Textures/RenderTexturePool.h"
#include "Runtime/Input/InputEventQueue.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/ModuleRegistry.h"
#include "Runtime/Objects/TimeManager.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Platform/Scripting/PlatformEvents.h"
#include "Runtime/Platform/Scripting/ScriptMessageQueue.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/Preload/PreloadManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/WebFiles/DownloadStream.h"

namespace {

using Hook = ModuleFrameHooks::Slot;

// Temporary render textures released more frames ago than this are destroyed.
constexpr int kTemporaryRenderTextureMaxAge = 15;

bool g_InsideLoop = false;
int g_PauseState = kPlayerRunning;
int g_TargetFrameRate = -1;
int g_TextFrameCount = 0;
FrameTimingStats g_FrameTimingStats;

// Clears the recursion flag however the frame ends, also when an exception passes through it.
class LoopGuard {
 public:
  LoopGuard() { g_InsideLoop = true; }
  ~LoopGuard() { g_InsideLoop = false; }
  LoopGuard(const LoopGuard&) = delete;
  LoopGuard& operator=(const LoopGuard&) = delete;
};

// Adds the time the enclosed work took to one field of the frame's timing.
class TimedStep {
 public:
  explicit TimedStep(uint64_t& field) : m_Field(field), m_Start(GetMonotonicTicks()) {}
  ~TimedStep() { m_Field += GetMonotonicTicks() - m_Start; }
  TimedStep(const TimedStep&) = delete;
  TimedStep& operator=(const TimedStep&) = delete;

 private:
  uint64_t& m_Field;
  uint64_t m_Start;
};

void CallHook(Hook slot) {
  GetModuleFrameHooks().Call(slot);
}

void UpdateDelayedCalls(int phases) {
  TimedStep timed(g_FrameTimingStats.delayedCallTicks);
  if (auto* calls =
          static_cast<DelayedCallManager*>(GetManagerPtrFromContext(ManagerContext::kDelayedCallManager)))
    calls->Update(phases);
}

void UpdateCursorInsideWindow() {
  ScreenManager* screen = GetScreenManagerPtr();
  const InputManager* input = GetInputManagerPtr();
  if (screen == nullptr || input == nullptr) return;
  const InputVector2 mouse = input->GetMousePosition();
  const bool inside = mouse.x >= 0.0f && mouse.x <= static_cast<float>(screen->GetWidth()) &&
                      mouse.y >= 0.0f && mouse.y <= static_cast<float>(screen->GetHeight());
  screen->SetCursorInsideWindow(inside);
}

void RunFixedSteps(TimeManager& time, bool worldIsPlaying) {
  int steps = 0;
  for (; time.StepFixedTime() == 1; ++steps) {
    if (!worldIsPlaying) continue;
    if (steps == 0) CallHook(ModuleFrameHooks::kPhysicsBeforeFirstFixedStep);
    if (IAudio* audio = GetIAudio()) audio->FixedUpdate();
    {
      TimedStep timed(g_FrameTimingStats.fixedBehaviourTicks);
      GetFixedBehaviourManager().Update();
    }
    {
      TimedStep timed(g_FrameTimingStats.animationTicks);
      CallHook(ModuleFrameHooks::kAnimatorFixedFirstPass);
      CallHook(ModuleFrameHooks::kLegacyAnimationUpdate);
    }
    {
      TimedStep timed(g_FrameTimingStats.physicsTicks);
      CallHook(ModuleFrameHooks::kPhysicsFixedStep);
      CallHook(ModuleFrameHooks::kPhysics2DFixedStep);
    }
    CallHook(ModuleFrameHooks::kAnimatorFixedSecondPass);
    UpdateDelayedCalls(DelayedCallManager::kRunFixedFrameRate);
  }
  g_FrameTimingStats.fixedStepCount = steps;
  if (worldIsPlaying) {
    CallHook(ModuleFrameHooks::kPhysicsAfterFixedSteps);
    CallHook(ModuleFrameHooks::kPhysics2DAfterFixedSteps);
  }
}

// Scripts that implement mouse messages get them through the engine assembly's SendMouseEvents.
void SendMouseEvents() {
  const BuildSettings* build = GetBuildSettingsIfExists();
  if (build == nullptr || !build->usesOnMouseEvents) return;
  const zemra::MethodInfo* method = Scripting::GetCommonScriptingClasses().sendMouseEventsDoSendMouseEvents;
  if (method == nullptr) return;
  ScriptingInvocation invocation(method);
  invocation.Arguments().AddInt(0);  // whether a GUI control took the mouse: no GUI takes it yet
  invocation.Arguments().AddInt(1);
  invocation.Invoke();
}

void UpdateNetworkManagers() {
  for (int slot : {ManagerContext::kNetworkManager, ManagerContext::kMasterServerInterface}) {
    if (GameManager* network = GetManagerPtrFromContext(slot)) network->NetworkUpdate();
  }
}

void EndFrameInput() {
  if (InputManager* input = GetInputManagerPtr()) input->EndFrame();
  GetInputEventQueue().Clear();
}

// The data's build version decides, once, whether focus changes are announced (data built by engines
// after 2.6.1f3).
bool SendsFocusMessages(const BuildSettings& build) {
  static const bool sends = build.GetPackedVersion() > VersionStringToNumber("2.6.1f3");
  return sends;
}

void SendBoolToEveryone(const MessageIdentifier& message, bool value) {
  MessageData data = MessageData::With(value ? 1 : 0, kBoolParameter);
  SendMessageToActiveGameObjects(message, data);
}

}  // namespace

bool PlayerLoop() {
  if (g_InsideLoop) {
    ErrorString("PlayerLoop called recursively!");
    return true;
  }
  LoopGuard guard;
  GfxDevice& device = GetGfxDevice();
  if (!device.IsValidState() && !device.HandleInvalidState()) {
    LogString("Skipped frame because GfxDevice is in invalid state (device lost)");
    return false;
  }
  UpdateCursorInsideWindow();
  const bool worldIsPlaying = IsWorldPlaying();
  TimeManager& time = GetTimeManager();
  time.Update();

  CallHook(ModuleFrameHooks::kReserved);
  UpdateDownloadStreams();
  GetPreloadManager().Update();
  if (RenderTexturePool* pool = GetRenderTexturePool()) pool->Update(kTemporaryRenderTextureMaxAge);
  CallHook(ModuleFrameHooks::kCanvasFrameStart);
  if (worldIsPlaying) {
    if (InputManager* input = GetInputManagerPtr()) input->ProcessInput();
  }
  UpdateDelayedCalls(DelayedCallManager::kRunStartupFrame);
  if (std::fabs(time.GetTimeScale()) < 1e-6f) CallHook(ModuleFrameHooks::kPhysicsFrozenStep);
  DeliverPlatformEvents();

  RunFixedSteps(time, worldIsPlaying);

  if (worldIsPlaying) SendMouseEvents();
  CallHook(ModuleFrameHooks::kNavigationUpdate);
  {
    TimedStep timed(g_FrameTimingStats.behaviourTicks);
    GetBehaviourManager().Update();
  }
  UpdateDelayedCalls(DelayedCallManager::kRunDynamicFrameRate);
  if (worldIsPlaying) {
    {
      TimedStep timed(g_FrameTimingStats.animationTicks);
      CallHook(ModuleFrameHooks::kAnimatorFrameFirstPass);
      CallHook(ModuleFrameHooks::kLegacyAnimationUpdate);
      CallHook(ModuleFrameHooks::kAnimatorFrameSecondPass);
    }
    UpdateNetworkManagers();
  }
  {
    TimedStep timed(g_FrameTimingStats.behaviourTicks);
    GetLateBehaviourManager().Update();
  }
  UpdateDelayedCalls(DelayedCallManager::kRunDynamicFrameRate);
  if (IAudio* audio = GetIAudio()) audio->Update();
  if (worldIsPlaying && device.IsValidState()) CallHook(ModuleFrameHooks::kPhysicsBeforeRendering);
  SendMessage(GetScriptMessageQueue());
  GetUpdateManager().Update();
  if (device.IsValidState()) {
    if (IAudio* audio = GetIAudio()) audio->UpdateVideoTextures();
  }
  CallHook(ModuleFrameHooks::kCanvasRebuildDirty);
  CallHook(ModuleFrameHooks::kCanvasSendWillRender);
  CallHook(ModuleFrameHooks::kCanvasWorldSpaceUpdate);
  CallHook(ModuleFrameHooks::kCanvasCameraSpaceUpdate);
  {
    TimedStep timed(g_FrameTimingStats.renderTicks);
    PlayerRenderFrame(false);
    UpdateDelayedCalls(DelayedCallManager::kEndOfFrame);
    device.EndFrame();
    PlayerPresentFrame();
  }
  if (ScreenManager* screen = GetScreenManagerPtr()) screen->ApplyPendingResolution();
  EndFrameInput();
  ++g_TextFrameCount;
  Shader::ApplyPendingDemotions();
  GetMemoryManager().FrameMaintenance(false);
  device.ResetFrameStats();
  return true;
}

void PlayerRenderFrame(bool presentNow) {
  GfxDevice& device = GetGfxDevice();
  for (;;) {
    if (!device.IsInsideFrame()) device.BeginFrame();
    if (device.IsValidState()) break;
    if (!device.HandleInvalidState()) {
      LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
      return;
    }
  }
  PlayerRenderScreen();
  if (presentNow) {
    device.EndFrame();
    CaptureScreenshotNow();
    device.PresentFrame();
  }
}

void PlayerRenderScreen() {
  // The cameras and the immediate-mode GUI render here once scene rendering is written.
  CallHook(ModuleFrameHooks::kCanvasDrawOverlays);
}

void PlayerPresentFrame() {
  // Until the rendering surface has its own present preparation, a pending screenshot is taken here: after
  // the frame is rendered, before it is presented.
  CaptureScreenshotNow();
  GetGfxDevice().PresentFrame();
  g_FrameTimingStats = FrameTimingStats();
}

const FrameTimingStats& GetFrameTimingStats() {
  return g_FrameTimingStats;
}

int SetPlayerPause(int state) {
  if (state == g_PauseState || (g_PauseState == kPlayerPaused && state == kPlayerPausedSilently))
    return g_PauseState;
  if (GetBuildSettingsIfExists() == nullptr) return kPlayerRunning;
  if (IAudio* audio = GetIAudio()) audio->SetPause(state != kPlayerRunning);
  if (TimeManager* time = GetTimeManagerPtr()) time->RequestNominalStep();
  g_PauseState = state;
  if (state == kPlayerPaused) {
    if (ScreenManager* screen = GetScreenManagerPtr()) {
      screen->SetCursorInsideWindow(false);
      screen->SetAllowCursorLock(false);
    }
    SendBoolToEveryone(kApplicationPause, true);
  } else if (state == kPlayerRunning) {
    SendBoolToEveryone(kApplicationPause, false);
  }
  return kPlayerRunning;
}

int GetPlayerPause() {
  return g_PauseState;
}

void StorePlayerPause(int state) {
  g_PauseState = state;
}

void SetPlayerFocus(bool focus) {
  const BuildSettings* build = GetBuildSettingsIfExists();
  if (build != nullptr && SendsFocusMessages(*build)) SendBoolToEveryone(kApplicationFocus, focus);
}

void SetRunInBackground(bool runInBackground) {
  PlayerSettings* settings = GetPlayerSettingsPtr();
  if (settings == nullptr || settings->runInBackground == runInBackground) return;
  settings->runInBackground = runInBackground;
  if (runInBackground) SetPlayerPause(kPlayerRunning);
}

int GetTargetFrameRate() {
  return g_TargetFrameRate;
}

void SetTargetFrameRate(int frameRate) {
  g_TargetFrameRate = frameRate;
}

int GetTextFrameCount() {
  return g_TextFrameCount;
}
