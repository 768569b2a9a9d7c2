#include "Runtime/Objects/ManagerContext.h"

#include <string>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Objects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ScriptingBridgeInterface.h"

namespace {

constexpr const char* kSlotClassNames[ManagerContext::kManagerCount] = {
    "PlayerSettings",   "InputManager",      "TagManager",      "AudioManager",       "ScriptMapper",
    "AssemblyManager",  "GraphicsSettings",  "TimeManager",     "DelayedCallManager", "PhysicsManager",
    "BuildSettings",    "QualitySettings",   "ResourceManager", "NetworkManager",     "MasterServerInterface",
    "NavMeshLayers",    "Physics2DSettings", "SceneSettings",   "RenderSettings",     "HaloManager",
    "LightmapSettings", "NavMeshSettings",
};

// Static storage: every slot is empty before the engine starts.
ManagerContext g_ManagerContext;
// The player never stops its world.
bool g_IsWorldPlaying = true;

bool IsValidSlot(int slot) {
  return static_cast<unsigned>(slot) < static_cast<unsigned>(ManagerContext::kManagerCount);
}

}  // namespace

GameManager* CreateManagerFromCode(int classID) {
  if (!Object::IsDerivedFrom(classID, ClassID::GameManager)) return nullptr;
  Object* manager = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
  if (manager == nullptr) return nullptr;
  manager->Reset();
  manager->AwakeFromLoad(kAwakeDefault);
  manager->SetName(Object::ClassIDToString(classID));
  return static_cast<GameManager*>(manager);
}

const char* ManagerContext::GetSlotClassName(int slot) {
  return IsValidSlot(slot) ? kSlotClassNames[slot] : "";
}

void ManagerContext::InitializeClassIDs() {
  for (int& classID : m_ManagerClassIDs)
    classID = -1;
  for (int slot = 0; slot < kManagerCount; ++slot)
    m_ManagerClassIDs[slot] = Object::StringToClassID(kSlotClassNames[slot]);
}

void InitializeManagerContext() {
  g_ManagerContext.InitializeClassIDs();
}

ManagerContext& GetManagerContext() {
  return g_ManagerContext;
}

GameManager* GetManagerFromContext(int slot) {
  return IsValidSlot(slot) ? g_ManagerContext.m_Managers[slot] : nullptr;
}

GameManager* GetManagerPtrFromContext(int slot) {
  return GetManagerFromContext(slot);
}

void SetManagerPtrInContext(int slot, GameManager* manager) {
  ORVEX_ASSERT(IsValidSlot(slot));
  g_ManagerContext.m_Managers[slot] = manager;
}

bool HasManagerInContext(int slot) {
  return GetManagerFromContext(slot) != nullptr;
}

bool IsWorldPlaying() {
  return g_IsWorldPlaying;
}

void RebuildManagerContext(AwakeFromLoadQueue& queue) {
  // The freshly read managers are woken before anything else of the scene.
  queue.AwakeFromLoadBucket(0, kAwakeAfterThreadedLoad);
  queue.ClearBucket(0);

  // Sorted by instance ID, so that when a class has several managers the choice does not depend on
  // where they happen to sit in memory.
  std::vector<Object*> managers;
  Object::FindAllDerivedObjectPointers(ClassID::GameManager, &managers, true);

  for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot) {
    g_ManagerContext.m_Managers[slot] = nullptr;
    const int classID = g_ManagerContext.m_ManagerClassIDs[slot];
    if (classID == -1) continue;
    GameManager* chosen = nullptr;
    int instances = 0;
    for (Object* manager : managers) {
      if (manager->GetClassID() != classID) continue;  // exactly the slot's class, not a subclass
      if (++instances == 1) chosen = static_cast<GameManager*>(manager);
    }
    if (instances > 1) {
      const std::string message =
          std::string("Multiple managers are loaded of type: ") + Object::ClassIDToString(classID);
      DebugLogMessage(message.c_str(), 0, "", 281, kModeError);
    }
    if (chosen == nullptr) chosen = CreateManagerFromCode(classID);
    g_ManagerContext.m_Managers[slot] = chosen;
  }
}

void CollectLevelGameManagers(DynamicArray<int32_t>& instanceIDs) {
  for (GameManager* manager : g_ManagerContext.m_Managers) {
    if (manager != nullptr && Object::IsDerivedFrom(manager->GetClassID(), ClassID::LevelGameManager))
      instanceIDs.push_back(manager->GetInstanceID());
  }
}

void DestroyLevelGameManagers() {
  DynamicArray<int32_t> instanceIDs(kMemDynamicArray);
  CollectLevelGameManagers(instanceIDs);
  for (int32_t instanceID : instanceIDs) {
    // Only what is in memory: a manager that is gone needs no destroying and must not be loaded for it.
    DestroyObjectImmediate(Object::IDToPointer(instanceID), false);
  }
  // The level's scripts are gone: what they let go of, cycles included, dies before the next level wakes.
  Scripting::CollectScriptingGarbage();
}
