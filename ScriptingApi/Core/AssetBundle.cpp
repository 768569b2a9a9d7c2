#include "ScriptingApi/Core/AssetBundle.h"

#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"

namespace OrvexEngine {

namespace {
zemra::InternalCallSite<zemra::Ref<Object>(AssetBundle*)> s_BundleMainAsset(
    "OrvexEngine.AssetBundle::get_mainAsset()");
zemra::InternalCallSite<zemra::Ref<Object>(AssetBundle*, zemra::String*, zemra::SystemType*)> s_BundleLoad(
    "OrvexEngine.AssetBundle::Load(System.String,System.Type)");
zemra::InternalCallSite<void(AssetBundle*, bool)> s_BundleUnload(
    "OrvexEngine.AssetBundle::Unload(System.Boolean)");
}  // namespace

zemra::Ref<Object> AssetBundle::get_mainAsset() {
  return s_BundleMainAsset(this);
}

zemra::Ref<Object> AssetBundle::Load(zemra::String* name) {
  return Load(name, TypeOf<Object>());
}

zemra::Ref<Object> AssetBundle::Load(zemra::String* name, zemra::SystemType* type) {
  return s_BundleLoad(this, name, type);
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  s_BundleUnload(this, unloadAllLoadedObjects);
}

}  // namespace OrvexEngine

ZEMRA_REFLECT(OrvexEngine::AssetBundle, "OrvexEngine", "AssetBundle") {}
