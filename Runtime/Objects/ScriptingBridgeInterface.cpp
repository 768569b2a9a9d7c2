#include "Runtime/Objects/ScriptingBridgeInterface.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <map>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ScriptingWrapper.h"
#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Runtime/Scripting/Runtime/SystemType.h"

namespace {

// Installed at start-up, before other engine threads run; read from any thread afterwards.
std::atomic<ScriptingBridge*> g_Bridge{nullptr};

ScriptingBridge* Bridge() {
  return g_Bridge.load(std::memory_order_acquire);
}

}  // namespace

void SetScriptingBridge(ScriptingBridge* bridge) {
  g_Bridge.store(bridge, std::memory_order_release);
}

ScriptingBridge* GetScriptingBridge() {
  return Bridge();
}

namespace Scripting {

int GetInstanceIDFromScriptingWrapper(ScriptingObjectPtr wrapper) {
  const OrvexEngine::Object* fields = AsScriptingWrapper(wrapper);
  return fields != nullptr ? fields->GetInstanceID() : 0;
}

Object* GetCachedPtrFromScriptingWrapper(ScriptingObjectPtr wrapper) {
  const OrvexEngine::Object* fields = AsScriptingWrapper(wrapper);
  return fields != nullptr ? fields->GetCachedPtr() : nullptr;
}

void SetInstanceIDOnScriptingWrapper(ScriptingObjectPtr wrapper, int instanceID) {
  if (OrvexEngine::Object* fields = AsScriptingWrapper(wrapper)) fields->SetInstanceID(instanceID);
}

void SetCachedPtrOnScriptingWrapper(ScriptingObjectPtr wrapper, Object* object) {
  if (OrvexEngine::Object* fields = AsScriptingWrapper(wrapper)) fields->SetCachedPtr(object);
}

void RunSafePoint() {
  zemra::ScriptRuntime::RunSafePoint();
}

void CollectScriptingGarbage() {
  zemra::ScriptRuntime::CollectGarbage();
}

uint64_t GCHandleNew(ScriptingObjectPtr object) {
  return zemra::ScriptRuntime::GCHandleNew(object);
}

ScriptingObjectPtr GCHandleGetTarget(uint64_t handle) {
  return zemra::ScriptRuntime::GCHandleGetTarget(handle);
}

void GCHandleFree(uint64_t handle) {
  zemra::ScriptRuntime::GCHandleFree(handle);
}

ScriptingObjectPtr NewScriptingWrapper() {
  return zemra::MakeRef<OrvexEngine::Object>().Detach();
}

void RetainScriptingWrapper(ScriptingObjectPtr object) {
  if (object != nullptr) object->Retain();
}

void ReleaseScriptingWrapper(ScriptingObjectPtr object) {
  if (object != nullptr) object->Release();
}

ScriptingObjectPtr ScriptingWrapperFor(Object* object) {
  if (object == nullptr) return nullptr;
  if (ScriptingObjectPtr bound = object->GetCachedScriptingObject()) return bound;
  if (ScriptingBridge* bridge = Bridge()) return bridge->WrapperFor(*object);
  return BindPlainScriptingWrapper(*object);
}

ScriptingObjectPtr BindPlainScriptingWrapper(Object& object) {
  zemra::Ref<OrvexEngine::Object> wrapper = zemra::MakeRef<OrvexEngine::Object>();
  Object::LockObjectRegistry();
  ScriptingObjectPtr bound = object.GetCachedScriptingObject();
  if (bound == nullptr) {
    wrapper->SetInstanceID(object.GetInstanceID());
    wrapper->SetCachedPtr(&object);
    object.SetCachedScriptingObject(wrapper.Get());
    bound = wrapper.Get();
  }
  Object::UnlockObjectRegistry();
  return bound;
}

const char* GetClassName(ScriptingClassPtr klass) {
  return klass != nullptr ? klass->GetName() : "";
}

const char* GetClassNamespace(ScriptingClassPtr klass) {
  return klass != nullptr ? klass->GetNamespace() : "";
}

bool IsSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base) {
  return klass != nullptr && base != nullptr && klass->IsSubclassOf(base);
}

ScriptingClassPtr GetClassFromTypeObject(ScriptingObjectPtr type) {
  const zemra::SystemType* systemType = zemra::As<zemra::SystemType>(type);
  return systemType != nullptr ? systemType->GetClassInfo() : nullptr;
}

std::vector<ScriptingClassPtr> GetRequiredComponentTypes(ScriptingClassPtr klass) {
  ScriptingBridge* bridge = Bridge();
  return bridge != nullptr && klass != nullptr ? bridge->GetRequiredComponentTypes(klass)
                                               : std::vector<ScriptingClassPtr>();
}

ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr klass) {
  ScriptingBridge* bridge = Bridge();
  return bridge != nullptr && klass != nullptr ? bridge->GetParentTypeDisallowingMultipleInclusion(klass)
                                               : nullptr;
}

ScriptingClassPtr GetManagedClassForClassID(int classID) {
  ScriptingBridge* bridge = Bridge();
  return bridge != nullptr ? bridge->GetManagedClassForClassID(classID) : nullptr;
}

ScriptingClassPtr GetBaseBehaviourClass() {
  ScriptingBridge* bridge = Bridge();
  return bridge != nullptr ? bridge->GetBaseBehaviourClass() : nullptr;
}

void RaiseManagedException(const char* format, ...) {
  char message[5120];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(message, sizeof(message), format, arguments);
  va_end(arguments);
  // The engine's own exception class; raising it unwinds to the managed caller.
  zemra::ScriptRuntime::RaiseException(zemra::MakeRef<zemra::OrvexException>(message).Get());
}

}  // namespace Scripting

namespace Scripting {

namespace {

struct ScriptBehaviourState {
  int scriptInstanceID = 0;
  ScriptingClassPtr klass = nullptr;
  bool beingDestroyed = false;
};

// Main thread only, as the object model that asks.
std::map<int, ScriptAssetInfo>& ScriptAssets() {
  static std::map<int, ScriptAssetInfo> assets;
  return assets;
}
std::map<int, ScriptBehaviourState>& ScriptBehaviours() {
  static std::map<int, ScriptBehaviourState> behaviours;
  return behaviours;
}
std::map<int, int>& ExecutionOrders() {
  static std::map<int, int> orders;
  return orders;
}
// By instance ID, so a destroyed script is not found.
std::map<std::string, int>& ScriptsByClassName() {
  static std::map<std::string, int> scripts;
  return scripts;
}
std::map<ScriptingClassPtr, int>& ScriptsByClass() {
  static std::map<ScriptingClassPtr, int> scripts;
  return scripts;
}

const ScriptAssetInfo* FindScriptAssetInfo(Object& script) {
  auto found = ScriptAssets().find(script.GetInstanceID());
  return found != ScriptAssets().end() ? &found->second : nullptr;
}

// A script instance of the class bound to the behaviour: through the bridge, else a plain wrapper.
void CreateScriptInstance(Object& behaviour, ScriptingClassPtr klass) {
  if (behaviour.GetCachedScriptingObject() != nullptr) return;
  if (ScriptingBridge* bridge = Bridge())
    bridge->CreateScriptInstance(behaviour, klass);
  else
    BindPlainScriptingWrapper(behaviour);
}

}  // namespace

int GetScriptExecutionOrder(Object& behaviour) {
  auto found = ExecutionOrders().find(behaviour.GetInstanceID());
  return found != ExecutionOrders().end() ? found->second : 0;
}

void SetScriptExecutionOrder(Object& behaviour, int executionOrder) {
  ExecutionOrders()[behaviour.GetInstanceID()] = executionOrder;
}

Object* FindScriptByClassName(const std::string& className) {
  auto found = ScriptsByClassName().find(className);
  return found != ScriptsByClassName().end() ? Object::IDToPointer(found->second) : nullptr;
}

void RegisterScriptForClassName(const std::string& className, Object* script) {
  if (script == nullptr)
    ScriptsByClassName().erase(className);
  else
    ScriptsByClassName()[className] = script->GetInstanceID();
}

Object* FindScriptForClass(ScriptingClassPtr klass) {
  auto found = ScriptsByClass().find(klass);
  return klass != nullptr && found != ScriptsByClass().end() ? Object::IDToPointer(found->second) : nullptr;
}

void RegisterScriptForClass(ScriptingClassPtr klass, Object* script) {
  if (script == nullptr)
    ScriptsByClass().erase(klass);
  else
    ScriptsByClass()[klass] = script->GetInstanceID();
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
  RegisterScriptForClass(klass, script);
  RegisterScriptForClassName(GetClassName(klass), script);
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
    if (ScriptingClassPtr klass = GetScriptAssetClass(*script)) return klass->GetName();
  }
  return GetClassName(GetScriptBehaviourClass(behaviour));
}

std::string GetScriptFullClassName(Object& behaviour) {
  ScriptingClassPtr klass = GetScriptBehaviourClass(behaviour);
  return klass != nullptr ? klass->GetFullName() : std::string();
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
  if (state.klass != nullptr) CreateScriptInstance(behaviour, state.klass);
}

void SetScriptClass(Object& behaviour, ScriptingClassPtr klass) {
  if (klass == nullptr) {
    SetScript(behaviour, nullptr);
    return;
  }
  Object* script = FindScriptForClass(klass);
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
