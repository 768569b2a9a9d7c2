#pragma once

#include <string>

#include "Runtime/Objects/ScriptingWrapper.h"
#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Runtime/Exception.h"
#include "Runtime/Scripting/Runtime/SystemType.h"
#include "ScriptingApi/Core/EngineEnums.h"

// OrvexEngine.Object is declared with the wrapper fields the bridge needs
// (Runtime/Objects/ScriptingWrapper.h); this header is its managed API side: include it, not the wrapper
// header, from game code.
namespace OrvexEngine {

// typeof(T).
template <class T>
zemra::SystemType* TypeOf() {
  return zemra::ClassOf<T>()->GetSystemType();
}

// A reference that managed code would dereference: System.NullReferenceException when it is null.
template <class T>
T& NotNull(const zemra::Ref<T>& reference) {
  if (reference == nullptr) throw zemra::NullReferenceException();
  return *reference;
}

// The two conversions of the typed lookups.
namespace Generic {

// The object when it is a T, else null; never throws.
template <class T>
zemra::Ref<T> TypeTest(zemra::Object* object) {
  return zemra::Ref<T>(zemra::As<T>(object));
}

[[noreturn]] void ThrowInvalidCast(const zemra::Object* object, const zemra::ClassInfo* target);

// Null stays null; an object that is not a T raises System.InvalidCastException.
template <class T>
zemra::Ref<T> Checked(zemra::Object* object) {
  if (object == nullptr) return nullptr;
  T* typed = zemra::As<T>(object);
  if (typed == nullptr) ThrowInvalidCast(object, zemra::ClassOf<T>());
  return zemra::Ref<T>(typed);
}

// A new T[] of the same length with every element converted by Checked; null gives null. The first element
// that is not a T raises, and nothing is returned. The engine hands out arrays of the searched class, which
// C++ cannot see as arrays of a base class: this is also how they become Component[] or Object[].
template <class T>
zemra::Ref<zemra::Array<T>> CheckedArray(const zemra::ArrayBase* objects) {
  if (objects == nullptr) return nullptr;
  zemra::Ref<zemra::Array<T>> result = zemra::Array<T>::New(objects->GetLength());
  for (int32_t i = 0; i < objects->GetLength(); ++i)
    (*result)[i] = Checked<T>(objects->GetValue(i).Get());
  return result;
}

}  // namespace Generic

template <class T>
zemra::Ref<T> Object::FindObjectOfType() {
  return Generic::Checked<T>(FindObjectOfType(TypeOf<T>()).Get());
}

template <class T>
zemra::Ref<zemra::Array<T, 1>> Object::FindObjectsOfType() {
  return Generic::CheckedArray<T>(FindObjectsOfType(TypeOf<T>()).Get());
}

}  // namespace OrvexEngine
