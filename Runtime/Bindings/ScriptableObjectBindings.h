#pragma once

#include "Runtime/Scripting/Runtime/Ref.h"

namespace OrvexEngine {
class ScriptableObject;
}
namespace zemra {
class String;
class SystemType;
}  // namespace zemra

// The native side of OrvexEngine.ScriptableObject: scripted assets made from code.
namespace ScriptableObjectBindings {
void Internal_CreateScriptableObject(OrvexEngine::ScriptableObject* self);
zemra::Ref<OrvexEngine::ScriptableObject> CreateInstance(zemra::String* className);
zemra::Ref<OrvexEngine::ScriptableObject> CreateInstanceFromType(zemra::SystemType* type);
}  // namespace ScriptableObjectBindings
