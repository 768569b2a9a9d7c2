#pragma once

#include <string_view>

#include "Runtime/Scripting/Runtime/Ref.h"

namespace OrvexEngine {
class Object;
}
namespace zemra {
class ClassInfo;
class Object;
}  // namespace zemra

// Scripted assets made from code: a scriptable object is a script behaviour (script type 1) without a game
// object. Each function makes the native behaviour, binds its script and runs the awake of a new object;
// failures are logged and give null. Main thread.

// ScriptableObject.CreateInstance(Type): through the script registered for the class.
zemra::Ref<zemra::Object> CreateScriptableObject(const zemra::ClassInfo* klass);
// ScriptableObject.CreateInstance(string): the registered script of that class name, which must be a
// scriptable object.
zemra::Ref<zemra::Object> CreateScriptableObjectWithName(std::string_view className);
// The managed constructor: an instance made by the engine (it has its native object) is left alone; one
// made with a plain managed new is warned about and gets its native behaviour, with itself as the instance.
void CreateNativeForScriptableObject(OrvexEngine::Object* instance);
