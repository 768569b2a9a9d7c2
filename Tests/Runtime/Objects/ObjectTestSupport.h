#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/PersistentManagerInterface.h"

// Unregisters and frees an object the way the engine destroys one.
inline void DestroyObjectForTest(Object* object) {
  if (object == nullptr) return;
  Object::LockObjectRegistry();
  object->UnregisterObject();
  Object::UnlockObjectRegistry();
  object->DestructAndFree();
}

struct ObjectDestroyer {
  void operator()(Object* object) const { DestroyObjectForTest(object); }
};
using ObjectHandle = std::unique_ptr<Object, ObjectDestroyer>;

inline ObjectHandle ProduceForTest(int classID, MemLabel label = kMemBaseObject) {
  return ObjectHandle(Object::Produce(classID, 0, label, kCreateObjectDefault));
}

// A persistent manager that records what it is asked and can load objects of chosen IDs again.
class RecordingPersistentManager : public InMemoryPersistentManager {
 public:
  ~RecordingPersistentManager() override {
    for (Object* object : m_Loaded)
      DestroyObjectForTest(object);
  }
  Object* LoadObject(int32_t instanceID) override {
    loadRequests.push_back(instanceID);
    return Load(instanceID, kCreateObjectDefault);
  }
  Object* LoadObjectWithoutActivation(int32_t instanceID) override {
    threadedLoadRequests.push_back(instanceID);
    return Load(instanceID, kCreateObjectFromLoadingThread);
  }
  bool IsObjectAvailable(int32_t instanceID) override { return loadableClasses.count(instanceID) != 0; }

  std::map<int32_t, int> loadableClasses;  // instance ID -> class ID
  std::vector<int32_t> loadRequests;
  std::vector<int32_t> threadedLoadRequests;

 private:
  Object* Load(int32_t instanceID, ObjectCreationMode mode) {
    auto found = loadableClasses.find(instanceID);
    if (found == loadableClasses.end()) return nullptr;
    Object* object = Object::Produce(found->second, instanceID, kMemBaseObject, mode);
    if (object != nullptr) {
      object->SetIsPersistent(true);
      m_Loaded.push_back(object);
    }
    return object;
  }
  std::vector<Object*> m_Loaded;
};
