#pragma once

#include "ScriptingApi/Core/Object.h"

namespace zemra {
class String;
}  // namespace zemra

namespace OrvexEngine {

class AsyncOperation;

// Assets built into the application, loaded by path (ASCII case ignored), the engine's built-in resources
// and the unloading of assets. A null type raises System.NullReferenceException.
class Resources : public zemra::Object {
  ZEMRA_CLASS(Resources, zemra::Object)

 public:
  // The first asset at exactly the path that is of the type (or a game object with a component of it, which
  // is then the answer), or null. Without a type: any asset.
  static zemra::Ref<OrvexEngine::Object> Load(zemra::String* path);
  static zemra::Ref<OrvexEngine::Object> Load(zemra::String* path, zemra::SystemType* type);
  // Every such asset in the folder and below it ("sub" holds "sub" and "sub/x", not "subway/x"); the empty
  // path holds every asset.
  static zemra::Ref<zemra::ArrayBase> LoadAll(zemra::String* path, zemra::SystemType* type);
  // The player has no asset database: always null.
  static zemra::Ref<OrvexEngine::Object> LoadAssetAtPath(zemra::String* assetPath, zemra::SystemType* type);
  // One of the engine's built-in resources by type and file name; System.ArgumentException for an empty name.
  static zemra::Ref<OrvexEngine::Object> GetBuiltinResource(zemra::SystemType* type, zemra::String* path);
  // Every loaded object of the type, assets and inactive objects included.
  static zemra::Ref<zemra::ArrayBase> FindObjectsOfTypeAll(zemra::SystemType* type);
  // Frees the asset's loaded object now; a null or destroyed asset does nothing.
  static void UnloadAsset(OrvexEngine::Object* assetToUnload);
  // Queues the unloading of every asset nothing references; yield the operation to wait for it.
  static zemra::Ref<AsyncOperation> UnloadUnusedAssets();

  template <class T>
  static zemra::Ref<T> Load(zemra::String* path) {
    return Generic::Checked<T>(Load(path, TypeOf<T>()).Get());
  }
  template <class T>
  static zemra::Ref<T> LoadAssetAtPath(zemra::String* assetPath) {
    return Generic::Checked<T>(LoadAssetAtPath(assetPath, TypeOf<T>()).Get());
  }
  template <class T>
  static zemra::Ref<zemra::Array<T>> LoadAll(zemra::String* path) {
    return Generic::CheckedArray<T>(LoadAll(path, TypeOf<T>()).Get());
  }
  // A new T[] with every object converted by the checked conversion; null gives null.
  template <class T>
  static zemra::Ref<zemra::Array<T>> ToTypedArray(const zemra::ArrayBase* objects) {
    return Generic::CheckedArray<T>(objects);
  }
};

}  // namespace OrvexEngine
