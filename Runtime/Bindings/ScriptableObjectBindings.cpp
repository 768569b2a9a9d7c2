#include "Runtime/Bindings/ScriptableObjectBindings.h"

#include <string>

#include "Runtime/Objects/ScriptingBridgeInterface.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "Runtime/Scripting/ScriptableObjectCreation.h"
#include "ScriptingApi/Core/ScriptableObject.h"

namespace ScriptableObjectBindings {

namespace {
zemra::Ref<OrvexEngine::ScriptableObject> AsScriptableObject(const zemra::Ref<zemra::Object>& instance) {
  return zemra::Ref<OrvexEngine::ScriptableObject>(zemra::As<OrvexEngine::ScriptableObject>(instance.Get()));
}
}  // namespace

void Internal_CreateScriptableObject(OrvexEngine::ScriptableObject* self) {
  CreateNativeForScriptableObject(self);
}

zemra::Ref<OrvexEngine::ScriptableObject> CreateInstance(zemra::String* className) {
  return AsScriptableObject(CreateScriptableObjectWithName(zemra::String::ToUtf8(className)));
}

zemra::Ref<OrvexEngine::ScriptableObject> CreateInstanceFromType(zemra::SystemType* type) {
  return AsScriptableObject(CreateScriptableObject(Scripting::GetClassFromTypeObject(type)));
}

}  // namespace ScriptableObjectBindings
