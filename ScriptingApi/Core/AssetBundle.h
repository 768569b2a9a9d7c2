#pragma once

#include "ScriptingApi/Core/Object.h"

namespace zemra {
class String;
}  // namespace zemra

namespace OrvexEngine {

// Assets packed into a downloaded bundle file (made by the engine, from a web request's assetBundle).
class AssetBundle : public Object {
  ZEMRA_CLASS(AssetBundle, Object)

 public:
  // The bundle's main asset, loaded with what it needs.
  zemra::Ref<Object> get_mainAsset();
  // The first asset of that name that is of the type (or a game object with a component of it, which is
  // then the answer), or null; without a type, any asset. A null type raises System.NullReferenceException.
  zemra::Ref<Object> Load(zemra::String* name);
  zemra::Ref<Object> Load(zemra::String* name, zemra::SystemType* type);
  template <class T>
  zemra::Ref<T> Load(zemra::String* name) {
    return Generic::Checked<T>(Load(name, TypeOf<T>()).Get());
  }
  // Releases the bundle; with true also every object loaded from it.
  void Unload(bool unloadAllLoadedObjects);
};

}  // namespace OrvexEngine
