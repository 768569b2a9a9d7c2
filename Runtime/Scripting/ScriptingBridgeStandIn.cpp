#include "Runtime/Scripting/ScriptingBridgeStandIn.h"

#include <cstdarg>
#include <vector>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Objects/ClassList.h"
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

namespace Scripting {

namespace {
// Main thread only, as the awake-from-load queue that asks.
std::map<int, int>& ExecutionOrders() {
  static std::map<int, int> orders;
  return orders;
}
}  // namespace

int GetScriptExecutionOrder(Object& behaviour) {
  auto found = ExecutionOrders().find(behaviour.GetInstanceID());
  return found != ExecutionOrders().end() ? found->second : 0;
}

void SetScriptExecutionOrder(Object& behaviour, int executionOrder) {
  ExecutionOrders()[behaviour.GetInstanceID()] = executionOrder;
}

}  // namespace Scripting

Object* AssemblyManager::FindScriptByClassName(const std::string& className) const {
  auto found = m_ScriptInstanceIDs.find(className);
  return found != m_ScriptInstanceIDs.end() ? Object::IDToPointer(found->second) : nullptr;
}

void AssemblyManager::RegisterScriptForClassName(const std::string& className, Object* script) {
  if (script == nullptr)
    m_ScriptInstanceIDs.erase(className);
  else
    m_ScriptInstanceIDs[className] = script->GetInstanceID();
}

AssemblyManager& GetAssemblyManager() {
  static AssemblyManager manager;
  return manager;
}

Object* AssemblyManager::FindScriptForClass(ScriptingClassPtr klass) const {
  auto found = m_ScriptsByClass.find(klass);
  return klass != nullptr && found != m_ScriptsByClass.end() ? Object::IDToPointer(found->second) : nullptr;
}

ScriptingClassPtr AssemblyManager::GetManagedClassForClassID(int classID) const {
  auto found = m_ManagedClassesByClassID.find(classID);
  return found != m_ManagedClassesByClassID.end() ? found->second : nullptr;
}

void AssemblyManager::RegisterScriptForClass(ScriptingClassPtr klass, Object* script) {
  if (script == nullptr)
    m_ScriptsByClass.erase(klass);
  else
    m_ScriptsByClass[klass] = script->GetInstanceID();
}

void AssemblyManager::SetManagedClassForClassID(int classID, ScriptingClassPtr klass) {
  m_ManagedClassesByClassID[classID] = klass;
}

namespace Scripting {

namespace {

struct ScriptBehaviourState {
  int scriptInstanceID = 0;
  ScriptingClassPtr klass = nullptr;
  bool beingDestroyed = false;
};

// Main thread only, as the object model that asks. Runtime instance IDs are never reused, so entries of
// destroyed objects are never answered for another object.
std::map<int, ScriptAssetInfo>& ScriptAssets() {
  static std::map<int, ScriptAssetInfo> assets;
  return assets;
}
std::map<int, ScriptBehaviourState>& ScriptBehaviours() {
  static std::map<int, ScriptBehaviourState> behaviours;
  return behaviours;
}

const ScriptAssetInfo* FindScriptAssetInfo(Object& script) {
  auto found = ScriptAssets().find(script.GetInstanceID());
  return found != ScriptAssets().end() ? &found->second : nullptr;
}

}  // namespace

const char* GetClassName(ScriptingClassPtr klass) {
  return klass != nullptr ? klass->name.c_str() : "";
}

const char* GetClassNamespace(ScriptingClassPtr klass) {
  return klass != nullptr ? klass->namespaceName.c_str() : "";
}

bool IsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base) {
  if (klass == nullptr || base == nullptr) return false;
  for (ScriptingClassPtr walk = klass->parent; walk != nullptr; walk = walk->parent) {
    if (walk == base) return true;
  }
  return false;
}

ScriptingClassPtr GetClassFromTypeObject(const ScriptingTypeObject* type) {
  return type != nullptr ? type->klass : nullptr;
}

std::vector<ScriptingClassPtr> GetRequiredComponentTypes(ScriptingClassPtr klass) {
  return klass != nullptr ? klass->requiredComponents : std::vector<ScriptingClassPtr>();
}

ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass) {
  return klass != nullptr ? klass->disallowMultipleBase : nullptr;
}

void RaiseManagedException(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = VFormatString(format, args);
  va_end(args);
  throw ManagedException(message);
}

void SetScriptAssetInfo(Object& script, const ScriptAssetInfo& info) {
  ScriptAssets()[script.GetInstanceID()] = info;
}

int GetScriptCheck(Object& script) {
  const ScriptAssetInfo* info = FindScriptAssetInfo(script);
  return info != nullptr ? info->scriptCheck : -1;
}

ScriptingClassPtr GetScriptAssetClass(Object& script) {
  const ScriptAssetInfo* info = FindScriptAssetInfo(script);
  return info != nullptr ? info->klass : nullptr;
}

bool IsEditorScript(Object& script) {
  const ScriptAssetInfo* info = FindScriptAssetInfo(script);
  return info != nullptr && info->isEditorScript;
}

Object* CreateScriptAssetForClass(ScriptingClassPtr klass) {
  Object* script = Object::Produce(ClassID::ScriptAsset, 0, kMemBaseObject, kCreateObjectDefault);
  if (script == nullptr) return nullptr;
  script->Reset();
  script->SetName(GetClassName(klass));
  SetScriptAssetInfo(*script, {klass, 0, false});
  GetAssemblyManager().RegisterScriptForClass(klass, script);
  GetAssemblyManager().RegisterScriptForClassName(GetClassName(klass), script);
  script->AwakeFromLoad(kAwakeCreatedOrCloned);
  return script;
}

Object* GetScriptBehaviourScript(Object& behaviour) {
  auto found = ScriptBehaviours().find(behaviour.GetInstanceID());
  return found != ScriptBehaviours().end() ? Object::IDToPointer(found->second.scriptInstanceID) : nullptr;
}

ScriptingClassPtr GetScriptBehaviourClass(Object& behaviour) {
  auto found = ScriptBehaviours().find(behaviour.GetInstanceID());
  return found != ScriptBehaviours().end() ? found->second.klass : nullptr;
}

std::string GetScriptClassName(Object& behaviour) {
  if (Object* script = GetScriptBehaviourScript(behaviour)) {
    if (ScriptingClassPtr klass = GetScriptAssetClass(*script)) return klass->name;
  }
  ScriptingClassPtr klass = GetScriptBehaviourClass(behaviour);
  return klass != nullptr ? klass->name : std::string();
}

std::string GetScriptFullClassName(Object& behaviour) {
  ScriptingClassPtr klass = GetScriptBehaviourClass(behaviour);
  if (klass == nullptr) return std::string();
  return klass->namespaceName.empty() ? klass->name : klass->namespaceName + "." + klass->name;
}

bool IsScriptBehaviourBeingDestroyed(Object& behaviour) {
  auto found = ScriptBehaviours().find(behaviour.GetInstanceID());
  return found != ScriptBehaviours().end() && found->second.beingDestroyed;
}

void SetScriptBehaviourBeingDestroyed(Object& behaviour, bool destroying) {
  ScriptBehaviours()[behaviour.GetInstanceID()].beingDestroyed = destroying;
}

void SetScript(Object& behaviour, Object* script) {
  ScriptBehaviourState& state = ScriptBehaviours()[behaviour.GetInstanceID()];
  state.scriptInstanceID = script != nullptr ? script->GetInstanceID() : 0;
  state.klass = script != nullptr ? GetScriptAssetClass(*script) : nullptr;
  if (state.klass != nullptr) ScriptingWrapperFor(&behaviour);
}

void SetScriptClass(Object& behaviour, ScriptingClassPtr klass) {
  if (klass == nullptr) {
    SetScript(behaviour, nullptr);
    return;
  }
  Object* script = GetAssemblyManager().FindScriptForClass(klass);
  const int check = script != nullptr ? GetScriptCheck(*script) : -1;
  if (check >= 0 && check <= 2 && GetScriptAssetClass(*script) != nullptr) {
    SetScript(behaviour, script);
  } else if (check == -1) {
    ORVEX_LOG_REPORT(
        FormatString("Instance of %s couldn't be created. All script needs to successfully compile first!",
                     GetClassName(klass)),
        kModeError, behaviour.GetInstanceID());
  } else {
    ORVEX_LOG_REPORT(
        FormatString("Instance of %s couldn't be created. The the script class needs to derive from "
                     "ScriptableObject.",
                     GetClassName(klass)),
        kModeError, behaviour.GetInstanceID());
  }
}

}  // namespace Scripting
