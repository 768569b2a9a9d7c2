#include "Runtime/Scripting/ScriptableObjectCreation.h"

#include <string>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/ScriptingWrapper.h"
#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/ScriptAsset.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrappers.h"

namespace {

ScriptBehaviour& ProduceScriptBehaviour() {
  return *static_cast<ScriptBehaviour*>(
      Object::Produce(ClassID::ScriptBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
}

// The instance of a behaviour just bound; the awake of a new object may run script code (Awake, OnEnable),
// which may destroy it, so the behaviour is found again by its ID.
zemra::Ref<zemra::Object> AwakeAndGetInstance(ScriptBehaviour& behaviour) {
  const int instanceID = behaviour.GetInstanceID();
  behaviour.ResetForNewInstance();
  auto* alive = dynamic_cast<ScriptBehaviour*>(Object::IDToPointer(instanceID));
  return alive != nullptr ? alive->GetInstance() : nullptr;
}

}  // namespace

zemra::Ref<zemra::Object> CreateScriptableObject(const zemra::ClassInfo* klass) {
  if (klass == nullptr) return nullptr;
  ScriptBehaviour& behaviour = ProduceScriptBehaviour();
  behaviour.SetScriptClass(klass);
  return AwakeAndGetInstance(behaviour);
}

zemra::Ref<zemra::Object> CreateScriptableObjectWithName(std::string_view className) {
  ScriptingManager* manager = GetScriptingManager();
  ScriptAsset* script = manager != nullptr ? manager->FindScriptByClassName(className) : nullptr;
  const std::string name(className);
  if (script == nullptr) {
    ORVEX_LOG_REPORT(
        FormatString("Instance of %s couldn't be created because there is no script with that name.",
                     name.c_str()),
        kModeError, 0);
    return nullptr;
  }
  if (script->GetScriptType() != kScriptTypeScriptableObject) {
    ORVEX_LOG_REPORT(
        FormatString("Instance of %s couldn't be created. The the script class needs to derive from "
                     "ScriptableObject.",
                     name.c_str()),
        kModeError, 0);
    return nullptr;
  }
  ScriptBehaviour& behaviour = ProduceScriptBehaviour();
  behaviour.SetScript(PPtr<ScriptAsset>(script));
  return AwakeAndGetInstance(behaviour);
}

void CreateNativeForScriptableObject(OrvexEngine::Object* instance) {
  if (instance == nullptr || instance->GetInstanceID() != 0) return;
  const zemra::ClassInfo* klass = instance->GetClass();
  const std::string nameSpace = Scripting::ClassGetNamespace(klass);
  const std::string name = Scripting::ClassGetName(klass);
  ORVEX_LOG_REPORT(
      FormatString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method "
                   "instead of new %s.",
                   nameSpace.c_str(), nameSpace.empty() ? "" : ".", name.c_str(), name.c_str()),
      kModeWarning, 0);
  ScriptBehaviour& behaviour = ProduceScriptBehaviour();
  behaviour.SetScriptClass(klass, instance);
  behaviour.ResetForNewInstance();
}
