#pragma once

#include <cstdint>

#include "Runtime/Core/Memory/DynamicArray.h"

class AwakeFromLoadQueue;
class GameManager;

// The process-wide table of the 22 well-known managers, reached by slot number instead of searching the
// object registry. Slots 0 to 16 hold global managers, 17 to 21 the managers of the loaded scene.
struct ManagerContext {
  enum Slot : int {
    kPlayerSettings = 0,
    kInputManager = 1,
    kTagManager = 2,
    kAudioManager = 3,
    kScriptMapper = 4,
    kScriptingManager = 5,
    kGraphicsSettings = 6,
    kTimeManager = 7,
    kDelayedCallManager = 8,
    kPhysicsManager = 9,
    kBuildSettings = 10,
    kQualitySettings = 11,
    kResourceManager = 12,
    kNetworkManager = 13,
    kMasterServerInterface = 14,
    kNavMeshLayers = 15,
    kPhysics2DSettings = 16,
    kSceneSettings = 17,
    kRenderSettings = 18,
    kHaloManager = 19,
    kLightmapSettings = 20,
    kNavMeshSettings = 21,
  };
  static constexpr int kManagerCount = 22;
  // Slots up to this one hold global managers.
  static constexpr int kLastGlobalManagerSlot = kPhysics2DSettings;

  // The registered class name each slot holds.
  static const char* GetSlotClassName(int slot);

  // Sets every class ID from the slot's class name; -1 when that class is not registered.
  void InitializeClassIDs();

  GameManager* m_Managers[kManagerCount] = {};
  int m_ManagerClassIDs[kManagerCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                          -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// Fills the class IDs of the process-wide context. Called once at engine start, after the classes are
// registered.
void InitializeManagerContext();
ManagerContext& GetManagerContext();

// Null when the slot is empty (or out of range). The two lookups are the same.
GameManager* GetManagerFromContext(int slot);
GameManager* GetManagerPtrFromContext(int slot);
void SetManagerPtrInContext(int slot, GameManager* manager);
bool HasManagerInContext(int slot);

// Whether the world runs; always true in the player.
bool IsWorldPlaying();

// After the objects of a scene (or of the main data file) have been read: wakes the queue's managers,
// then binds every slot to the live manager of exactly its class, creating any manager that is missing.
void RebuildManagerContext(AwakeFromLoadQueue& queue);
// A manager the data lacks, made with its defaults and named after its class; null when the class is not a
// game manager or cannot be produced.
GameManager* CreateManagerFromCode(int classID);

// The instance IDs of the per-scene managers in the context, in slot order.
void CollectLevelGameManagers(DynamicArray<int32_t>& instanceIDs);
// Destroys the per-scene managers of the old scene, before a new scene's objects are woken.
void DestroyLevelGameManagers();
