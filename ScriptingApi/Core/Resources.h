#pragma once

#include "ScriptingApi/Core/Object.h"

namespace zemra {
class String;
}  // namespace zemra

namespace OrvexEngine {

// Assets built into the application, loaded by path. The engine side of loading comes with the asset
// services; until it does, the two loads raise System.NotImplementedException naming their call.
class Resources : public zemra::Object {
  ZEMRA_CLASS(Resources, zemra::Object)

 public:
  // The asset at the path of that type, or null.
  static zemra::Ref<OrvexEngine::Object> Load(zemra::String* path, zemra::SystemType* type);
  static zemra::Ref<OrvexEngine::Object> LoadAssetAtPath(zemra::String* assetPath, zemra::SystemType* type);

  template <class T>
  static zemra::Ref<T> Load(zemra::String* path) {
    return Generic::Checked<T>(Load(path, TypeOf<T>()).Get());
  }
  template <class T>
  static zemra::Ref<T> LoadAssetAtPath(zemra::String* assetPath) {
    return Generic::Checked<T>(LoadAssetAtPath(assetPath, TypeOf<T>()).Get());
  }
  // A new T[] with every object converted by the checked conversion; null gives null.
  template <class T>
  static zemra::Ref<zemra::Array<T>> ToTypedArray(const zemra::ArrayBase* objects) {
    return Generic::CheckedArray<T>(objects);
  }
};

}  // namespace OrvexEngine
