#include "Runtime/Scripting/ScriptingBridgeStandIn.h"

#include <vector>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Objects/Object.h"

namespace Scripting {

struct ScriptingWrapper {
  int instanceID = 0;
  Object* cachedPtr = nullptr;
  int references = 1;
};

namespace {

// Handles are indices + 1 into the table; freed slots are reused. Wrappers may be bound from the loading
// thread's objects, so the table is locked.
Mutex& HandleLock() {
  static Mutex lock;
  return lock;
}
std::vector<ScriptingObjectPtr>& HandleTable() {
  static std::vector<ScriptingObjectPtr> table;
  return table;
}

}  // namespace

int GetInstanceIDFromScriptingWrapper(ScriptingObjectPtr wrapper) {
  return wrapper ? wrapper->instanceID : 0;
}
Object* GetCachedPtrFromScriptingWrapper(ScriptingObjectPtr wrapper) {
  return wrapper ? wrapper->cachedPtr : nullptr;
}
void SetInstanceIDOnScriptingWrapper(ScriptingObjectPtr wrapper, int instanceID) {
  wrapper->instanceID = instanceID;
}
void SetCachedPtrOnScriptingWrapper(ScriptingObjectPtr wrapper, Object* object) {
  wrapper->cachedPtr = object;
}

ScriptingObjectPtr NewScriptingWrapper() {
  return new ScriptingWrapper();
}

void RetainScriptingWrapper(ScriptingObjectPtr wrapper) {
  Mutex::AutoLock lock(HandleLock());
  ++wrapper->references;
}

void ReleaseScriptingWrapper(ScriptingObjectPtr wrapper) {
  if (wrapper == nullptr) return;
  bool last;
  {
    Mutex::AutoLock lock(HandleLock());
    last = --wrapper->references == 0;
  }
  if (last) delete wrapper;
}

uint32_t GCHandleNew(ScriptingObjectPtr wrapper) {
  Mutex::AutoLock lock(HandleLock());
  ++wrapper->references;
  auto& table = HandleTable();
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i] == nullptr) {
      table[i] = wrapper;
      return static_cast<uint32_t>(i + 1);
    }
  }
  table.push_back(wrapper);
  return static_cast<uint32_t>(table.size());
}

ScriptingObjectPtr GCHandleGetTarget(uint32_t handle) {
  Mutex::AutoLock lock(HandleLock());
  auto& table = HandleTable();
  return handle != 0 && handle <= table.size() ? table[handle - 1] : nullptr;
}

void GCHandleFree(uint32_t handle) {
  ScriptingObjectPtr wrapper = nullptr;
  {
    Mutex::AutoLock lock(HandleLock());
    auto& table = HandleTable();
    if (handle == 0 || handle > table.size()) return;
    wrapper = table[handle - 1];
    table[handle - 1] = nullptr;
  }
  ReleaseScriptingWrapper(wrapper);
}

ScriptingObjectPtr ScriptingWrapperFor(Object* object) {
  if (object == nullptr) return nullptr;
  if (ScriptingObjectPtr cached = object->GetCachedScriptingObject()) return cached;
  ScriptingObjectPtr wrapper = NewScriptingWrapper();
  wrapper->instanceID = object->GetInstanceID();
  wrapper->cachedPtr = object;
  object->SetCachedScriptingObject(wrapper);
  ReleaseScriptingWrapper(wrapper);  // the object's handle keeps it alive now
  return wrapper;
}

}  // namespace Scripting
