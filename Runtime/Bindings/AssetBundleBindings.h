#pragma once

#include "Runtime/Scripting/Runtime/Ref.h"
#include "ScriptingApi/Core/AssetBundle.h"

namespace zemra {
class String;
class SystemType;
}  // namespace zemra

// The native side of OrvexEngine.AssetBundle. A missing or destroyed bundle raises
// System.NullReferenceException.
namespace AssetBundleBindings {
zemra::Ref<OrvexEngine::Object> get_mainAsset(OrvexEngine::AssetBundle* self);
// System.NullReferenceException "(null)" for a null type, before the bundle is looked up.
zemra::Ref<OrvexEngine::Object> Load(OrvexEngine::AssetBundle* self, zemra::String* name,
                                     zemra::SystemType* type);
void Unload(OrvexEngine::AssetBundle* self, bool unloadAllLoadedObjects);
}  // namespace AssetBundleBindings
