#include "Runtime/Player/PlayerStartup.h"

#include <cstdlib>
#include <vector>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/InitializeEngineStandIn.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/ScriptingBridgeInterface.h"
#include "Runtime/Objects/TimeManager.h"
#include "Runtime/Persistence/GlobalManagerLoading.h"
#include "Runtime/Persistence/PathNamePersistentManager.h"
#include "Runtime/Persistence/PersistentManager.h"
#include "Runtime/Platform/InputBridge.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Platform/ScreenManager.h"
#include "Runtime/Platform/Web/HardwareStatistics.h"
#include "Runtime/Platform/Web/WWW.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PreloadOperations.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/Preload/PreloadManager.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderKit/ShaderKitGlobals.h"

namespace {

constexpr const char* kMainDataFile = "mainData";
constexpr const char* kSharedAssetsOfMainData = "sharedassets0.assets";
constexpr const char* kEngineVersionLine = "4.6.8p1 (d846b54d2b26)";
constexpr int kRuntimePlatform = 8;

bool g_RuntimeInitialized = false;
bool g_GraphicsInitialized = false;
std::string g_DataFolder;
WWW* g_HardwareStatisticsRequest = nullptr;

void RuntimeCleanupAtExit() {
  RuntimeCleanup();
}

// The object model's start (class registry, message registry, manager context), then the services that
// exist before graphics.
void InitializeEngineWithoutGraphics(std::span<const ClassLibraryRegistration> classLibraries) {
  CurrentThread::RecordMainThread();
  Object::StaticInitialize();
  InitializeEngine(classLibraries);
  InitScreenManager();
}

HardwareStatisticsSettings HardwareStatisticsSettingsOfPlayer() {
  HardwareStatisticsSettings settings;
  if (const PlayerSettings* player = GetPlayerSettingsPtr()) {
    settings.enableHWStatistics = player->enableHWStatistics;
    settings.bundleIdentifier = player->iPhoneBundleIdentifier;
  }
  if (const BuildSettings* build = GetBuildSettingsIfExists()) settings.buildVersion = build->version;
  return settings;
}

void ReleaseHardwareStatisticsRequest() {
  if (g_HardwareStatisticsRequest == nullptr) return;
  g_HardwareStatisticsRequest->Release();
  g_HardwareStatisticsRequest = nullptr;
}

// The shaders with fixed roles (the error and clear shaders) come from the engine's resource file.
Shader* FindBuiltinShader(const char* fileName) {
  return static_cast<Shader*>(GetBuiltinResourceManager().GetResource(ClassID::Shader, fileName));
}

void InitializeEngineGraphicsOnce() {
  if (g_GraphicsInitialized) return;
  PrintfConsole("Initialize engine version: %s\n", kEngineVersionLine);
  CreateJobScheduler();
  ShaderKit::InitShaderKitGlobals();
  InitializeEngineGraphics();
  InitializeBuiltinTextures();
  InitBuiltinResources();
  // Loaded now, so that every shader parsed later has the error shader to fall back on.
  Shader::SetBuiltinShaderSource(&FindBuiltinShader);
  Shader::GetErrorShader();
  g_GraphicsInitialized = true;
  GetGlobalCallbacks().initializedEngineGraphics.Invoke();
}

// Objects of the class, in the registry's current order, for which keep answers true.
template <class Keep>
std::vector<int> CollectObjects(int classID, Keep keep) {
  std::vector<int> all;
  Object::FindAllDerivedObjects(classID, &all, false);
  std::vector<int> kept;
  for (int instanceID : all) {
    const Object* object = Object::IDToPointer(instanceID);
    if (object != nullptr && keep(*object)) kept.push_back(instanceID);
  }
  return kept;
}

bool IsDontSave(const Object& object) {
  return (object.GetHideFlags() & kHideFlagDontSave) != 0;
}

bool IsManager(const Object& object) {
  return Object::IsDerivedFrom(object.GetClassID(), ClassID::GameManager);
}

void DestroyGameObjects(bool includeDontSave) {
  const std::vector<int> gameObjects = CollectObjects(ClassID::GameObject, [&](const Object& object) {
    return !object.IsPersistent() && (includeDontSave || !IsDontSave(object));
  });
  for (int instanceID : gameObjects)
    DestroyObjectImmediate(Object::IDToPointer(instanceID));
}

// Caller holds the object registry lock.
void DeleteObjectsLocked(const std::vector<int>& instanceIDs) {
  for (int instanceID : instanceIDs)
    Object::DeleteObjectLocked(Object::IDToPointer(instanceID));
}

// The live property sheets hold texture and device state; they go before the objects they name.
void ReleaseMaterialPropertySheets() {
  std::vector<Object*> materials;
  Object::FindAllDerivedObjectPointers(ClassID::Material, &materials, false);
  for (Object* material : materials)
    static_cast<Material*>(material)->ReleasePropertySheet();
}

}  // namespace

void RuntimeInitialize() {
  if (g_RuntimeInitialized) return;
  CurrentThread::RecordMainThread();
  g_RuntimeInitialized = true;
  MemoryManager::StaticInitialize();
  RunRuntimeInitializeCallbacks();
  atexit(&RuntimeCleanupAtExit);
}

void RuntimeCleanup() {
  if (!g_RuntimeInitialized) return;
  g_RuntimeInitialized = false;
  RunRuntimeCleanupCallbacks();
  g_DataFolder.clear();
  GetMemoryManager().FrameMaintenance(true);
  MemoryManager::StaticDestroy();
}

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder,
                                std::span<const ClassLibraryRegistration> classLibraries) {
  if (!IsFileCreated(AppendPathName(dataFolder, kMainDataFile))) {
    PrintfConsole("No mainData file was found, quitting player!\n");
    return false;
  }
  InitPersistentManager();
  g_DataFolder = dataFolder;
  // Level and asset files are named relative to the data folder.
  SetCurrentDirectory(dataFolder);
  PersistentManager& persistentManager = *GetPersistentManager();
  // The engine's own resource file lies beside the data files (the application's "Data" folder).
  persistentManager.SetPathRemap("library/orvex default resources",
                                 AppendPathName(dataFolder, "orvex default resources"));
  persistentManager.SetPathRemap(ToLower("Resources/orvex_builtin_extra"),
                                 AppendPathName(applicationFolder, "Resources/orvex_builtin_extra"));
  InitializeEngineWithoutGraphics(classLibraries);

  std::string error;
  PreloadGlobalManagers(error, kMainDataFile);
  if (!error.empty()) {
    PrintfConsole("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
    return false;
  }
  // The platform layer's input bridge drives the loaded input manager from now on.
  if (InputManager* input = GetInputManagerPtr()) SetInputManagerInterface(input);
  return true;
}

bool PlayerInitEngineGraphics() {
  InitializeEngineGraphicsOnce();
  const std::string unsupported = CheckGPUSupport(GetDeviceCaps());
  if (!unsupported.empty()) {
    PrintfConsole("PlayerInitEngineGraphics: GPU not supported; %s\n", unsupported.c_str());
    return false;
  }
  SetHardwareStatisticsSettingsSource(&HardwareStatisticsSettingsOfPlayer);
  ReportHardwareStatistics(&g_HardwareStatisticsRequest);
  std::string error;
  PlayerLoadGlobalManagers(error, kMainDataFile);
  if (!error.empty()) {
    PrintfConsole("PlayerInitEngineGraphics: %s\n", error.c_str());
    return false;
  }
  return true;
}

void PlayerLoadFirstLevel() {
  {
    AwakeFromLoadQueue emptyQueue(kMemTempAlloc);
    RebuildManagerContext(emptyQueue);
  }
  ResetLoadedLevelRecord(0);
  PreloadLevelOperation* operation = PreloadLevelOperation::LoadLevel(
      kMainDataFile, kSharedAssetsOfMainData, 0, PreloadLevelOperation::kFirstLevel, true);
  GetPreloadManager().WaitForAllOperations();
  operation->Release();
  GetTimeManager().ResetTime();
}

bool PlayerPrepareQuit(bool forceQuit) {
  if (GetPlayerSettingsPtr() == nullptr) return true;
  InputManager* input = GetInputManagerPtr();
  if (input != nullptr) input->SetQuitRequested(true);
  MessageData none;
  SendMessageToActiveGameObjects(kApplicationQuit, none);
  input = GetInputManagerPtr();  // a handler may have replaced it
  if (!forceQuit && input != nullptr && !input->GetQuitRequested()) return false;
  if (IAudio* audio = GetIAudio()) audio->StopVideoTextures();
  for (int slot : {ManagerContext::kNetworkManager, ManagerContext::kMasterServerInterface}) {
    if (GameManager* network = GetManagerPtrFromContext(slot)) network->NetworkOnApplicationQuit();
  }
  if (ScreenManager* screen = GetScreenManagerPtr()) {
    screen->SetShowCursor(true);
    screen->SetCursorInsideWindow(false);
    screen->SetLockCursor(false);
    screen->SetAllowCursorLock(false);
  }
  StopPreloadManager();
  return true;
}

bool PlayerCleanup(bool cleanupEngine, bool forceQuit) {
  StorePlayerPause(kPlayerPaused);
  if (!PlayerPrepareQuit(forceQuit)) {
    StorePlayerPause(kPlayerRunning);
    return false;
  }
  ReleasePreloadManager();
  PlayerPrefs::Sync();
  ShutdownInput();
  if (cleanupEngine) CleanupEngine();
  CleanupPersistentManager();
  if (cleanupEngine) Object::StaticDestroy();
  ReleaseHardwareStatisticsRequest();
  return true;
}

void DestroyAllObjects() {
  DestroyGameObjects(false);
  DestroyGameObjects(true);

  // Managers leave the persistent manager before the registry lock is taken (its locks come first).
  std::vector<int> managers;
  for (int slot = ManagerContext::kManagerCount - 1; slot >= 1; --slot) {
    GameManager* manager = GetManagerPtrFromContext(slot);
    if (manager == nullptr) continue;
    managers.push_back(manager->GetInstanceID());
    if (PersistentManager* persistentManager = GetPersistentManager())
      persistentManager->MakeObjectUnpersistent(manager->GetInstanceID(), 0);
  }

  ReleaseMaterialPropertySheets();
  Object::LockObjectRegistry();
  DeleteObjectsLocked(CollectObjects(
      ClassID::Object, [](const Object& object) { return !IsDontSave(object) && !IsManager(object); }));
  DeleteObjectsLocked(
      CollectObjects(ClassID::Object, [](const Object& object) { return !IsManager(object); }));
  // Kinds 21 down to 1; deleting a manager clears its context slots.
  DeleteObjectsLocked(managers);
  DeleteObjectsLocked(CollectObjects(ClassID::Object, [](const Object&) { return true; }));
  Object::UnlockObjectRegistry();
}

void CleanupEngine() {
  if (IsGfxDevice()) GetGfxDevice().FinishRendering();
  WaitForScreenshotWriter();
  // Released while the device that holds their images still exists.
  CleanupBuiltinTextures();
  DestroyAllObjects();
  // What the scripts held, cycles included, goes with the objects.
  Scripting::CollectScriptingGarbage();
  CleanupMessageIdentifiers();
  Object::CleanupAllClasses();
  // The default runtime shader and the shader kit's globals; the built-in shaders are found again at the
  // next start.
  Shader::Cleanup();
  Shader::SetBuiltinShaderSource(nullptr);
  DestroyJobScheduler();
  ReleaseScreenManager();
  g_GraphicsInitialized = false;
}

const std::string& GetPlayerDataFolder() {
  return g_DataFolder;
}

int GetRuntimePlatform() {
  return kRuntimePlatform;
}
