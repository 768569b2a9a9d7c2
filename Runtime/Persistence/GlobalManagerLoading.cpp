#include "Runtime/Persistence/GlobalManagerLoading.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Persistence/PersistentManager.h"
#include "Runtime/Persistence/SerializedFile.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/Object.h"

namespace {

// Settings the engine needs before graphics start, in the order they are loaded.
constexpr int kPreloadSlots[] = {ManagerContext::kPlayerSettings, ManagerContext::kInputManager,
                                 ManagerContext::kBuildSettings, ManagerContext::kGraphicsSettings,
                                 ManagerContext::kQualitySettings};

struct ManagerEntry {
  int32_t classID;
  int32_t instanceID;
};
// The global managers of a data file, sorted by class ID.
using ManagerTable = std::vector<ManagerEntry>;

ManagerTable CollectGlobalManagersInFile(const std::string& path) {
  ManagerTable table;
  PersistentManager* manager = GetPersistentManager();
  if (manager == nullptr) return table;
  manager->Lock();
  if (const SerializedFile* file = manager->GetSerializedFileForPath(path)) {
    std::vector<int32_t> fileIDs;
    file->GetAllFileIDs(fileIDs);
    for (int32_t fileID : fileIDs) {
      const int classID = file->GetClassIDForObject(fileID);
      if (Object::IsDerivedFrom(classID, ClassID::GlobalGameManager))
        table.push_back({classID, manager->GetInstanceIDFromPathAndFileID(path, fileID)});
    }
    std::stable_sort(table.begin(), table.end(),
                     [](const ManagerEntry& a, const ManagerEntry& b) { return a.classID < b.classID; });
  }
  manager->Unlock();
  return table;
}

// Only the first manager of a class in the file is loaded.
Object* LoadManagerFromTable(const ManagerTable& table, int classID) {
  auto found = std::lower_bound(table.begin(), table.end(), classID,
                                [](const ManagerEntry& entry, int id) { return entry.classID < id; });
  if (found == table.end() || found->classID != classID) return nullptr;
  return InstanceIDToObject(found->instanceID);
}

// The manager an object is for a slot's class; null when it is none.
GameManager* AsManagerOf(Object* object, int slotClassID) {
  if (object == nullptr || !Object::IsDerivedFrom(object->GetClassID(), slotClassID) ||
      !Object::IsDerivedFrom(object->GetClassID(), ClassID::GameManager))
    return nullptr;
  return static_cast<GameManager*>(object);
}

}  // namespace

void PreloadGlobalManagers(std::string& error, const std::string& dataFilePath) {
  const ManagerTable table = CollectGlobalManagersInFile(dataFilePath);
  const ManagerContext& context = GetManagerContext();
  for (int i = 0; i < static_cast<int>(std::size(kPreloadSlots)); ++i) {
    const int slot = kPreloadSlots[i];
    const int classID = context.m_ManagerClassIDs[slot];
    GameManager* manager =
        classID == -1 ? nullptr : AsManagerOf(LoadManagerFromTable(table, classID), classID);
    SetManagerPtrInContext(slot, manager);
    if (manager == nullptr) {
      error = FormatString("Could..... not preload global game manager #%i   i=%i", slot, i);
      return;
    }
  }
  error.clear();
}

void PlayerLoadGlobalManagers(std::string& error, const char* dataFilePath) {
  const ManagerTable table = CollectGlobalManagersInFile(dataFilePath);
  const ManagerContext& context = GetManagerContext();
  for (int slot = 0; slot <= ManagerContext::kLastGlobalManagerSlot; ++slot) {
    const int classID = context.m_ManagerClassIDs[slot];
    Object* manager = classID == -1 ? nullptr : LoadManagerFromTable(table, classID);
    if (classID != -1 && manager == nullptr) {
      manager = CreateManagerFromCode(classID);
      PrintfConsole("Loading manager failed, creating from code %d\n", classID);
    }
    SetManagerPtrInContext(slot, AsManagerOf(manager, classID));
  }

  std::string text;
  ValidateGlobalManagers(text);
  if (!text.empty()) {
    error = FormatString("PlayerLoadGlobalManagers: %s\n", text.c_str());
    return;
  }
  if (PersistentManager* manager = GetPersistentManager())
    manager->RaiseInstanceIDFloor();
  else
    Object::ReserveRuntimeIDRange();
  error.clear();
}

void ValidateGlobalManagers(std::string& text) {
  text.clear();
  std::vector<Object*> candidates;
  Object::FindAllDerivedObjectPointers(ClassID::GameManager, &candidates, false);
  const ManagerContext& context = GetManagerContext();
  for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot) {
    SetManagerPtrInContext(slot, nullptr);
    const int classID = context.m_ManagerClassIDs[slot];
    if (classID == -1) continue;
    Object* found = nullptr;
    int instances = 0;
    for (Object* candidate : candidates) {
      if (!Object::IsDerivedFrom(candidate->GetClassID(), classID)) continue;
      if (++instances == 1) found = candidate;
    }
    if (instances == 1) {
      SetManagerPtrInContext(slot, static_cast<GameManager*>(found));
    } else if (slot <= ManagerContext::kLastGlobalManagerSlot) {
      text += instances == 0 ? " Missing " : " Too many instances of ";
      text += Object::ClassIDToString(classID);
    }
  }
}
