#pragma once

#include "Runtime/Scripting/Runtime/Array.h"
#include "Runtime/Scripting/Runtime/Ref.h"
#include "ScriptingApi/Core/AsyncOperation.h"
#include "ScriptingApi/Core/Object.h"

namespace zemra {
class String;
class SystemType;
}  // namespace zemra

// The native side of OrvexEngine.Resources: assets built into the application by path, the engine's
// built-in resources and asset unloading. A null type raises System.NullReferenceException "(null)".
namespace ResourcesBindings {
// The first entry of exactly the path (ASCII case ignored) that loads and is of the type, or a game
// object's first component of the type; null when none.
zemra::Ref<OrvexEngine::Object> Load(zemra::String* path, zemra::SystemType* type);
// Every such entry at or below the folder, as an Object[] in table order.
zemra::Ref<zemra::ArrayBase> LoadAll(zemra::String* path, zemra::SystemType* type);
zemra::Ref<OrvexEngine::Object> GetBuiltinResource(zemra::SystemType* type, zemra::String* path);
// No asset database in the player: always null.
zemra::Ref<OrvexEngine::Object> LoadAssetAtPath(zemra::String* assetPath, zemra::SystemType* type);
// Every loaded object of the type: assets, inactive and hidden objects included.
zemra::Ref<zemra::ArrayBase> FindObjectsOfTypeAll(zemra::SystemType* type);
void UnloadAsset(OrvexEngine::Object* assetToUnload);
zemra::Ref<OrvexEngine::AsyncOperation> UnloadUnusedAssets();
}  // namespace ResourcesBindings
