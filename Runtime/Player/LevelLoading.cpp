#include "Runtime/Player/LevelLoading.h"

#include <algorithm>
#include <set>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/LevelSurvivors.h"
#include "Runtime/Objects/LightmapSettings.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/SerializedCopy.h"
#include "Runtime/Objects/TimeManager.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Persistence/PersistentManager.h"
#include "Runtime/Platform/OnScreenKeyboard.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Runtime/Player/UnloadUnusedAssets.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/QualitySettings.h"

namespace {

// The delayed-call phase that runs right after a level was loaded.
constexpr int kAfterLevelLoadPhase = 16;
constexpr const char* kLightmapsModeNames[] = {"Single Lightmaps", "Dual Lightmaps", "Directional Lightmaps",
                                               "RNM"};

LoadedLevelRecord g_LoadedLevel;

const char* LightmapsModeName(int mode) {
  return mode >= 0 && mode < 4 ? kLightmapsModeNames[mode] : "Unknown";
}

double MillisecondsSince(uint64_t startTicks) {
  return TicksToNanoseconds(GetMonotonicTicks() - startTicks) * 1e-9 * 1000.0;
}

// Loaded objects join the object registry and are checked as one group before any of them wakes.
void RegisterLoadedObjects(AwakeFromLoadQueue& queue) {
  queue.RegisterObjectsInInstanceIDMap();
  queue.CheckConsistency();
}

// The level file's objects are all in memory now, so a file on disk is closed; a downloaded scene's file
// belongs to its download and stays.
void FinishLevelFile(const std::string& path, AwakeFromLoadQueue& queue) {
  PersistentManager* persistentManager = GetPersistentManager();
  if (persistentManager != nullptr && !persistentManager->IsStreamPathLoaded(path))
    persistentManager->UnloadStream(path);
  queue.AwakeFromLoad(kAwakeAfterThreadedLoad);
}

void AwakePhysicsManager() {
  if (GameManager* physics = GetManagerPtrFromContext(ManagerContext::kPhysicsManager))
    physics->AwakeFromLoad(kAwakeDefault);
}

void RunDelayedCallsAfterLevelLoad() {
  if (auto* calls =
          static_cast<DelayedCallManager*>(GetManagerPtrFromContext(ManagerContext::kDelayedCallManager)))
    calls->Update(kAfterLevelLoadPhase);
}

void ApplyCurrentQualityLevel() {
  if (QualitySettings* quality = GetQualitySettingsPtr()) quality->ApplyCurrentLevel(-1, false);
}

void CleanupAfterLevelLoad() {
  UnloadUnusedAssets(true);
  GetGfxDevice().InvalidateState();
  AwakePhysicsManager();
  RunDelayedCallsAfterLevelLoad();
  ApplyCurrentQualityLevel();
}

// Scripts keep objects through the object model's registry (Object.DontDestroyOnLoad): their game objects
// join the keep list.
void AddObjectsKeptByScripts(std::vector<int32_t>& keep) {
  std::vector<Object*> gameObjects;
  Object::FindAllDerivedObjectPointers(ClassID::GameObject, &gameObjects, false);
  for (Object* gameObject : gameObjects) {
    const int32_t instanceID = gameObject->GetInstanceID();
    if (IsKeptOnLevelLoad(*gameObject) && std::find(keep.begin(), keep.end(), instanceID) == keep.end())
      keep.push_back(instanceID);
  }
}

// Marks every kept object and what it references don't-save for the unload; answers the ones this marked,
// so that exactly those lose the mark afterwards. Destroyed objects leave the keep list.
std::vector<int32_t> ProtectDontDestroyObjects() {
  std::vector<int32_t>& keep = g_LoadedLevel.dontDestroyOnLoad;
  AddObjectsKeptByScripts(keep);
  std::set<int32_t> reachable;
  for (size_t i = 0; i < keep.size();) {
    Object* object = Object::IDToPointer(keep[i]);
    if (object == nullptr) {
      keep[i] = keep.back();
      keep.pop_back();
      continue;
    }
    CollectPPtrs(*object, reachable);
    ++i;
  }
  std::vector<int32_t> marked;
  for (int32_t instanceID : reachable) {
    Object* object = Object::IDToPointer(instanceID);
    if (object == nullptr || (object->GetHideFlags() & kHideFlagDontSave) != 0) continue;
    object->SetHideFlags(object->GetHideFlags() | kHideFlagDontSave);
    marked.push_back(instanceID);
  }
  return marked;
}

void ReleaseDontDestroyObjects(const std::vector<int32_t>& marked) {
  for (int32_t instanceID : marked) {
    if (Object* object = Object::IDToPointer(instanceID))
      object->SetHideFlags(object->GetHideFlags() & ~kHideFlagDontSave);
  }
}

void SendLevelWasLoaded(int index) {
  MessageData data = MessageData::With(index, kIntParameter);
  SendMessageToActiveGameObjects(kLevelWasLoaded, data);
}

// The added level's renderers index into the lightmaps appended after the current n.
void ShiftLightmapIndices(AwakeFromLoadQueue& queue, int shift) {
  for (const AwakeFromLoadQueue::Item& item :
       queue.GetBucket(AwakeFromLoadQueue::kGameObjectsAndComponentsBucket)) {
    if (!Object::IsDerivedFrom(item.classID, ClassID::Renderer)) continue;
    auto* renderer = static_cast<Renderer*>(Object::IDToPointer(item.instanceID));
    if (renderer != nullptr && renderer->IsLightmappedForRendering())
      renderer->SetLightmapIndexInt(renderer->GetLightmapIndex() + shift);
  }
}

void MergeLightmapSettings(AwakeFromLoadQueue& queue) {
  LightmapSettings* loaded = nullptr;
  for (const AwakeFromLoadQueue::Item& item : queue.GetBucket(AwakeFromLoadQueue::kManagersBucket)) {
    if (Object::IsDerivedFrom(item.classID, ClassID::LightmapSettings)) {
      loaded = static_cast<LightmapSettings*>(Object::IDToPointer(item.instanceID));
      break;
    }
  }
  if (loaded == nullptr) return;
  LightmapSettings* current = GetLightmapSettingsPtr();
  if (current != nullptr && !loaded->GetLightmaps().empty()) {
    if (loaded->GetLightmapsMode() != current->GetLightmapsMode()) {
      const char* currentMode = LightmapsModeName(current->GetLightmapsMode());
      WarningString(
          FormatString("The loaded level has a different lightmaps mode than the current one. "
                       "Current: %s. Loaded: %s. Will use: %s.",
                       currentMode, LightmapsModeName(loaded->GetLightmapsMode()), currentMode));
    }
    ShiftLightmapIndices(queue, static_cast<int>(current->GetLightmaps().size()));
    current->AppendLightmaps(loaded->GetLightmaps());
  }
  DestroyObjectImmediate(loaded);
}

}  // namespace

LoadedLevelRecord& GetLoadedLevelRecord() {
  return g_LoadedLevel;
}

void ResetLoadedLevelRecord(int index) {
  g_LoadedLevel.levelIndex = index;
  g_LoadedLevel.dontDestroyOnLoad.clear();
  g_LoadedLevel.loadedByName = false;
  g_LoadedLevel.levelName.clear();
  g_LoadedLevel.pendingName.clear();
}

void AddDontDestroyOnLoad(Object* object) {
  if (object == nullptr) return;
  KeepOnLevelLoad(*object);
  g_LoadedLevel.dontDestroyOnLoad.push_back(object->GetInstanceID());
}

int GetLoadedLevel() {
  return g_LoadedLevel.levelIndex;
}

std::string GetLoadedLevelName() {
  if (g_LoadedLevel.levelIndex >= 0) {
    const BuildSettings* settings = GetBuildSettingsIfExists();
    return settings != nullptr ? settings->GetLevelShortName(g_LoadedLevel.levelIndex) : std::string();
  }
  return g_LoadedLevel.loadedByName ? g_LoadedLevel.levelName : std::string();
}

int GetLevelCount() {
  const BuildSettings* settings = GetBuildSettingsIfExists();
  return settings != nullptr ? settings->GetLevelCount() : 0;
}

bool ResolveLevelPaths(const std::string& name, int index, ResolvedLevel& resolved) {
  resolved = ResolvedLevel();
  const BuildSettings* settings = GetBuildSettingsIfExists();
  if (index == -1) {
    const std::string streamed = FormatString("BuildPlayer-%s", name.c_str());
    PersistentManager* persistentManager = GetPersistentManager();
    if (persistentManager != nullptr && persistentManager->IsStreamPathLoaded(streamed)) {
      resolved.levelPath = streamed;
      resolved.sharedAssetsPath = FormatString("BuildPlayer-%s.sharedAssets", name.c_str());
      g_LoadedLevel.pendingName = name;
      return true;
    }
    index = settings != nullptr ? settings->GetLevelIndexForName(name) : -1;
  }
  const std::string path = settings != nullptr ? settings->GetLevelFileName(index) : std::string();
  if (!path.empty() && IsFileCreated(path)) {
    resolved.levelPath = path;
    resolved.index = index;
    resolved.sharedAssetsPath = FormatString("sharedassets%d.assets", index);
    return true;
  }
  ErrorString(
      FormatString("Level '%s' (%d) couldn't be loaded because it has not been added to the build "
                   "settings.\nTo add a level to the build settings use the menu File->Build Settings...",
                   name.c_str(), index));
  return false;
}

void PlayerLoadLevel(int index, const std::string& levelPath, AwakeFromLoadQueue& queue) {
  if (OrvexKeyboardIsActive()) OrvexKeyboardHide();
  const std::vector<int32_t> marked = ProtectDontDestroyObjects();
  if (IAudio* audio = GetIAudio()) audio->VideoTextureLevelChanged();
  UnloadCurrentLevel();
  ReleaseDontDestroyObjects(marked);

  g_LoadedLevel.levelIndex = index;
  g_LoadedLevel.loadedByName = false;
  if (index < 0) {
    g_LoadedLevel.loadedByName = true;
    g_LoadedLevel.levelName = g_LoadedLevel.pendingName;
    g_LoadedLevel.pendingName.clear();
  }

  RegisterLoadedObjects(queue);
  RebuildManagerContext(queue);
  FinishLevelFile(levelPath, queue);
  CleanupAfterLevelLoad();

  SendLevelWasLoaded(index);
  GetGlobalCallbacks().didLoadLevel.Invoke();
  if (TimeManager* time = GetTimeManagerPtr()) time->OnLevelLoaded();
}

void PlayerAddLevel(const std::string& levelPath, AwakeFromLoadQueue& queue) {
  RegisterLoadedObjects(queue);
  FinishLevelFile(levelPath, queue);
  MergeLightmapSettings(queue);
}

void IntegrateFirstLevel(AwakeFromLoadQueue& queue) {
  DestroyLevelGameManagers();
  RegisterLoadedObjects(queue);
  RebuildManagerContext(queue);
  FinishLevelFile("mainData", queue);
  AwakePhysicsManager();
  RunDelayedCallsAfterLevelLoad();
  ApplyCurrentQualityLevel();
}

void UnloadCurrentLevel() {
  const uint64_t start = GetMonotonicTicks();
  std::vector<int> gameObjects;
  Object::FindAllDerivedObjects(ClassID::GameObject, &gameObjects, false);
  std::vector<int> sceneObjects;
  for (int instanceID : gameObjects) {
    const Object* object = Object::IDToPointer(instanceID);
    if (object != nullptr && !object->IsPersistent() && (object->GetHideFlags() & kHideFlagDontSave) == 0)
      sceneObjects.push_back(instanceID);
  }
  // Roots first, so each hierarchy goes in one call; the second pass meets only what is left.
  for (int instanceID : sceneObjects) {
    auto* gameObject = static_cast<Orvex::GameObject*>(Object::IDToPointer(instanceID));
    if (gameObject == nullptr) continue;
    const Transform* transform = gameObject->GetTransform();
    if (transform == nullptr || transform->GetParent() == nullptr) DestroyObjectImmediate(gameObject);
  }
  for (int instanceID : sceneObjects)
    DestroyObjectImmediate(Object::IDToPointer(instanceID));
  DestroyLevelGameManagers();
  PrintfConsole("UnloadTime: %f ms\n", MillisecondsSince(start));
}
