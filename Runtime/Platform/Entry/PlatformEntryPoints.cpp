#include "Runtime/Platform/Entry/PlatformEntryPoints.h"

#include <algorithm>
#include <string>

#include "Classes/EngineModules.h"
#include "Platform/GLES/RenderingBridge.h"
#include "Runtime/Bindings/StartScriptRuntime.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Setup/GfxDeviceSetup.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Platform/InputBridge.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Platform/ProcessExit.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Platform/ShellServices.h"
#include "Runtime/Platform/Web/WWWScriptHooks.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Settings/PlayerSettings.h"

namespace {

constexpr int kDefaultFrameRate = 30;
constexpr int kMaximumFrameRate = 60;
constexpr int kAutoRotationSetting = 4;

void FailStartup(const char* message) {
  PrintfConsole("   %s\n", message);
  ExitProcess(1);
}

void SetUpScreenFromPlayerSettings() {
  const PlayerSettings* settings = GetPlayerSettingsPtr();
  ScreenManager* screen = GetScreenManagerPtr();
  if (settings == nullptr || screen == nullptr) return;
  screen->EnableOrientationsFromPlayerSettings(
      {settings->allowedAutorotateToPortrait, settings->allowedAutorotateToPortraitUpsideDown,
       settings->allowedAutorotateToLandscapeRight, settings->allowedAutorotateToLandscapeLeft});
  if (settings->defaultScreenOrientation == kAutoRotationSetting)
    screen->RequestOrientation(kAutoRotation);
  else
    screen->SetOrientationFromPlayerSettings(settings->defaultScreenOrientation);
}

bool QuitRequested() {
  const InputManager* input = GetInputManagerPtr();
  return input != nullptr && input->GetQuitRequested();
}

void StartEngine(const std::string& dataFolder, const std::string& applicationFolder) {
  const std::string managedFolder = AppendPathName(dataFolder, "Managed");
  const char* arguments[] = {""};
  RegisterManagedAssemblies();
  StartScriptRuntime(managedFolder.c_str(), managedFolder.c_str(), 1, arguments);
  InstallWWWScriptHooks();
  if (!PlayerInitEngineNoGraphics(dataFolder, applicationFolder, EngineClassLibraries())) {
    FailStartup("engine intialization failed");
    return;
  }
  SetUpScreenFromPlayerSettings();
}

}  // namespace

int PlatformParseArguments(int argc, const char* const* argv) {
  RuntimeInitialize();
  StoreCommandLine(argc, argv);
  return 1;
}

void PlatformStartEngine(const char* bundlePath) {
  StartEngine(AppendPathName(bundlePath, "Data"), bundlePath);
}

void PlatformStartEngineWithDataFolder(const char* dataFolder) {
  StartEngine(dataFolder, DeleteLastPathNameComponent(dataFolder));
}

void PlatformStartGraphics() {
  // A run without a rendering API keeps the null device.
  const bool created = PlatformRenderingApi() == 0 || InitializeGfxDevice();
  if (!created) {
    FailStartup("gfx device intialization failed");
    return;
  }
  if (PlatformRenderingApi() != 0) GetRenderingShell().GraphicsReady();
  if (!PlayerInitEngineGraphics()) {
    FailStartup("gfx intialization failed");
    return;
  }
  ResetInputForGraphics();
}

void PlatformLoadFirstLevel() {
  PlayerLoadFirstLevel();
  GetGfxDevice().BeginFrameStats();
}

void PlatformRunFrame() {
  if (GetPlayerPause() != kPlayerRunning) return;
  PlayerLoop();
  if (QuitRequested()) {
    PlayerCleanup(true, true);
    RuntimeCleanup();
    ExitProcess(0);
  }
}

void PlatformRunFrameUnchecked() {
  PlayerLoop();
}

void PlatformProcessInput() {
  if (GetPlayerPause() != kPlayerRunning) return;
  UpdateTouchesForFrame();
}

void PlatformSetFocus(int32_t focus) {
  SetPlayerFocus(focus != 0);
}

void PlatformSetPaused(int32_t paused) {
  SetPlayerPause(paused != 0 ? kPlayerPaused : kPlayerRunning);
  PlayerPrefs::Sync();
}

bool PlatformIsPaused() {
  return GetPlayerPause() == kPlayerPaused;
}

void PlatformShutdown() {
  PlayerCleanup(true, true);
  RuntimeCleanup();
}

int32_t PlatformTargetFrameRate() {
  const int target = GetTargetFrameRate();
  return target <= 0 ? kDefaultFrameRate : std::min(target, kMaximumFrameRate);
}

void PlatformFocusLostHook(void* /*context*/) {}

void PlatformUnpauseHook(void* /*timeManager*/) {}
