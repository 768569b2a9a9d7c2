#pragma once

#include "ScriptingApi/Core/Object.h"

namespace OrvexEngine {

// The base of data assets: engine objects without a game object. CreateInstance makes the engine's object
// and the instance of the class's registered script; null (with the error logged) when there is none.
class ScriptableObject : public Object {
  ZEMRA_CLASS(ScriptableObject, Object)

 public:
  static zemra::Ref<ScriptableObject> CreateInstance(zemra::SystemType* type);
  static zemra::Ref<ScriptableObject> CreateInstance(zemra::String* className);

  template <class T>
  static zemra::Ref<T> CreateInstance() {
    return Generic::Checked<T>(CreateInstance(TypeOf<T>()).Get());
  }
};

}  // namespace OrvexEngine
