#include "ScriptingApi/Core/Resources.h"

#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Core/AsyncOperation.h"

namespace OrvexEngine {

namespace {
using AssetLoad = zemra::InternalCallSite<zemra::Ref<Object>(zemra::String*, zemra::SystemType*)>;
AssetLoad s_ResourcesLoad("OrvexEngine.Resources::Load(System.String,System.Type)");
AssetLoad s_ResourcesLoadAssetAtPath("OrvexEngine.Resources::LoadAssetAtPath(System.String,System.Type)");
zemra::InternalCallSite<zemra::Ref<zemra::ArrayBase>(zemra::String*, zemra::SystemType*)> s_ResourcesLoadAll(
    "OrvexEngine.Resources::LoadAll(System.String,System.Type)");
zemra::InternalCallSite<zemra::Ref<Object>(zemra::SystemType*, zemra::String*)> s_GetBuiltinResource(
    "OrvexEngine.Resources::GetBuiltinResource(System.Type,System.String)");
zemra::InternalCallSite<zemra::Ref<zemra::ArrayBase>(zemra::SystemType*)> s_FindObjectsOfTypeAll(
    "OrvexEngine.Resources::FindObjectsOfTypeAll(System.Type)");
zemra::InternalCallSite<void(Object*)> s_UnloadAsset(
    "OrvexEngine.Resources::UnloadAsset(OrvexEngine.Object)");
zemra::InternalCallSite<zemra::Ref<AsyncOperation>()> s_UnloadUnusedAssets(
    "OrvexEngine.Resources::UnloadUnusedAssets()");
}  // namespace

zemra::Ref<Object> Resources::Load(zemra::String* path) {
  return Load(path, TypeOf<Object>());
}

zemra::Ref<Object> Resources::Load(zemra::String* path, zemra::SystemType* type) {
  return s_ResourcesLoad(path, type);
}

zemra::Ref<Object> Resources::LoadAssetAtPath(zemra::String* assetPath, zemra::SystemType* type) {
  return s_ResourcesLoadAssetAtPath(assetPath, type);
}

zemra::Ref<zemra::ArrayBase> Resources::LoadAll(zemra::String* path, zemra::SystemType* type) {
  return s_ResourcesLoadAll(path, type);
}

zemra::Ref<Object> Resources::GetBuiltinResource(zemra::SystemType* type, zemra::String* path) {
  return s_GetBuiltinResource(type, path);
}

zemra::Ref<zemra::ArrayBase> Resources::FindObjectsOfTypeAll(zemra::SystemType* type) {
  return s_FindObjectsOfTypeAll(type);
}

void Resources::UnloadAsset(OrvexEngine::Object* assetToUnload) {
  s_UnloadAsset(assetToUnload);
}

zemra::Ref<AsyncOperation> Resources::UnloadUnusedAssets() {
  return s_UnloadUnusedAssets();
}

}  // namespace OrvexEngine

ZEMRA_REFLECT(OrvexEngine::Resources, "OrvexEngine", "Resources") {}
