#include "Runtime/Objects/GameObjectScripting.h"

#include <string>

#include "Runtime/Core/Log/Log.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"

namespace {

bool IsScriptClass(ScriptingClassPtr klass) {
  ScriptingClassPtr behaviourBase = Scripting::GetBaseBehaviourClass();
  return behaviourBase != nullptr &&
         (klass == behaviourBase || Scripting::IsSubclassOf(klass, behaviourBase));
}

}  // namespace

Orvex::GameObject* ScriptCreateGameObject(const char* name) {
  return &CreateGameObject(name != nullptr ? name : "New Game Object", {"Transform"});
}

ScriptingObjectPtr ScriptAddComponentByName(Orvex::GameObject* gameObject, const char* className) {
  std::string error;
  Orvex::Component* component =
      gameObject != nullptr ? AddComponentByName(*gameObject, className, &error) : nullptr;
  if (component != nullptr) return Scripting::ScriptingWrapperFor(component);
  DebugLogMessage(error.c_str(), 0, "", 38, kModeLog,
                  gameObject != nullptr ? gameObject->GetInstanceID() : 0);
  return nullptr;
}

ScriptingObjectPtr ScriptAddComponentWithType(Orvex::GameObject* gameObject, ScriptingObjectPtr type) {
  ScriptingClassPtr klass = Scripting::GetClassFromTypeObject(type);
  if (klass == nullptr || gameObject == nullptr) return nullptr;
  const int instanceID = gameObject->GetInstanceID();
  std::string error;
  Orvex::Component* component = nullptr;
  if (IsScriptClass(klass)) {
    if (Scripting::FindScriptForClass(klass) == nullptr) Scripting::CreateScriptAssetForClass(klass);
    component = AddComponent(*gameObject, ClassID::ScriptBehaviour, klass, &error);
  } else {
    component =
        AddComponent(*gameObject, Object::StringToClassID(Scripting::GetClassName(klass)), nullptr, &error);
  }
  if (component != nullptr) return Scripting::ScriptingWrapperFor(component);
  const int context = InstanceIDToObject(instanceID) != nullptr ? instanceID : 0;
  DebugLogMessage(error.c_str(), 0, "", 82, kModeLog, context);
  return nullptr;
}
