#include "ScriptingApi/Core/Resources.h"

#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"

namespace OrvexEngine {

namespace {
using AssetLoad = zemra::InternalCallSite<zemra::Ref<Object>(zemra::String*, zemra::SystemType*)>;
AssetLoad s_ResourcesLoad("OrvexEngine.Resources::Load(System.String,System.Type)");
AssetLoad s_ResourcesLoadAssetAtPath("OrvexEngine.Resources::LoadAssetAtPath(System.String,System.Type)");
}  // namespace

zemra::Ref<Object> Resources::Load(zemra::String* path, zemra::SystemType* type) {
  return s_ResourcesLoad(path, type);
}

zemra::Ref<Object> Resources::LoadAssetAtPath(zemra::String* assetPath, zemra::SystemType* type) {
  return s_ResourcesLoadAssetAtPath(assetPath, type);
}

}  // namespace OrvexEngine

ZEMRA_REFLECT(OrvexEngine::Resources, "OrvexEngine", "Resources") {}
