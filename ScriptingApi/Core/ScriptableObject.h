#pragma once

#include "ScriptingApi/Core/Object.h"

namespace OrvexEngine {

// The base of data assets: engine objects without a game object. Creation comes with the asset services;
// until it does, CreateInstance raises System.NotImplementedException naming its call.
class ScriptableObject : public Object {
  ZEMRA_CLASS(ScriptableObject, Object)

 public:
  static zemra::Ref<ScriptableObject> CreateInstance(zemra::SystemType* type);

  template <class T>
  static zemra::Ref<T> CreateInstance() {
    return Generic::Checked<T>(CreateInstance(TypeOf<T>()).Get());
  }
};

}  // namespace OrvexEngine
