#include "ScriptingApi/Core/ScriptableObject.h"

#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"

namespace OrvexEngine {

namespace {
zemra::InternalCallSite<zemra::Ref<ScriptableObject>(zemra::SystemType*)> s_CreateInstanceFromType(
    "OrvexEngine.ScriptableObject::CreateInstanceFromType(System.Type)");
zemra::InternalCallSite<zemra::Ref<ScriptableObject>(zemra::String*)> s_CreateInstance(
    "OrvexEngine.ScriptableObject::CreateInstance(System.String)");
}  // namespace

zemra::Ref<ScriptableObject> ScriptableObject::CreateInstance(zemra::SystemType* type) {
  return s_CreateInstanceFromType(type);
}

zemra::Ref<ScriptableObject> ScriptableObject::CreateInstance(zemra::String* className) {
  return s_CreateInstance(className);
}

}  // namespace OrvexEngine

ZEMRA_REFLECT(OrvexEngine::ScriptableObject, "OrvexEngine", "ScriptableObject") {}
