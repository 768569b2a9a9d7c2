#include "Runtime/Bindings/ResourcesBindings.h"

#include <string>
#include <vector>

#include "Runtime/Bindings/ComponentQueries.h"
#include "Runtime/Objects/CloneObject.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ScriptingBridgeInterface.h"
#include "Runtime/Player/PreloadOperations.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Resources/ResourceManager.h"
#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Runtime/ScriptRuntime.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "Runtime/Scripting/Runtime/SystemType.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectWrappers.h"

namespace ResourcesBindings {

namespace {

// What a script asked for: the managed class and its System.Type (component queries take the type).
struct ManagedRequest {
  const zemra::ClassInfo* klass;
  zemra::SystemType* type;
};

ManagedRequest RequestFor(zemra::SystemType* type) {
  Scripting::RequireNonNull(type);
  return {Scripting::ClassFromSystemType(type), type};
}

// The resource when its wrapper is of the requested class; else a game object's first component of it.
::Object* MatchManagedClass(::Object& resource, const void* request) {
  const auto& wanted = *static_cast<const ManagedRequest*>(request);
  zemra::Object* wrapper = Scripting::ScriptingWrapperFor(&resource);
  if (wrapper == nullptr) return nullptr;
  if (Scripting::IsSubclassOf(wrapper->GetClass(), wanted.klass)) return &resource;
  Orvex::GameObject* gameObject = CastToGameObject(&resource);
  if (gameObject == nullptr) return nullptr;
  zemra::Object* component = ComponentQueries::GetComponentByType(*gameObject, wanted.type);
  return Scripting::ScriptingWrapperToObject<::Object>(component);
}

zemra::Ref<OrvexEngine::Object> WrapperOf(::Object* object) {
  return zemra::Ref<OrvexEngine::Object>(
      zemra::As<OrvexEngine::Object>(Scripting::ScriptingWrapperFor(object)));
}

// An array of the managed class of engine objects (class ID 0) holding the objects' wrappers.
zemra::Ref<zemra::ArrayBase> ObjectArray(const std::vector<::Object*>& objects) {
  const ScriptingClassPtr elementClass = Scripting::GetManagedClassForClassID(ClassID::Object);
  zemra::Ref<zemra::ArrayBase> array =
      zemra::ScriptRuntime::NewArray(elementClass->GetArrayClass(1), static_cast<int32_t>(objects.size()));
  for (size_t i = 0; i < objects.size(); ++i)
    array->SetValue(static_cast<int32_t>(i), Scripting::ScriptingWrapperFor(objects[i]));
  return array;
}

}  // namespace

zemra::Ref<OrvexEngine::Object> Load(zemra::String* path, zemra::SystemType* type) {
  const ManagedRequest request = RequestFor(type);
  return WrapperOf(LoadResource(Scripting::StringToCpp(path), &MatchManagedClass, &request));
}

zemra::Ref<zemra::ArrayBase> LoadAll(zemra::String* path, zemra::SystemType* type) {
  const ManagedRequest request = RequestFor(type);
  return ObjectArray(LoadAllResources(Scripting::StringToCpp(path), &MatchManagedClass, &request));
}

zemra::Ref<OrvexEngine::Object> GetBuiltinResource(zemra::SystemType* type, zemra::String* path) {
  const ManagedRequest request = RequestFor(type);
  const std::string name = Scripting::StringToCpp(path);
  if (name.empty()) Scripting::RaiseArgumentException("Invalid path");
  ::Object* resource =
      GetBuiltinResourceManager().GetResource(Scripting::GetClassIDForManagedClass(request.klass), name);
  zemra::Ref<OrvexEngine::Object> wrapper = WrapperOf(resource);
  if (wrapper == nullptr || !Scripting::IsSubclassOf(wrapper->GetClass(), request.klass)) return nullptr;
  return wrapper;
}

zemra::Ref<OrvexEngine::Object> LoadAssetAtPath(zemra::String* /*assetPath*/, zemra::SystemType* /*type*/) {
  return nullptr;
}

zemra::Ref<zemra::ArrayBase> FindObjectsOfTypeAll(zemra::SystemType* type) {
  const ManagedRequest request = RequestFor(type);
  const int classID = Scripting::GetClassIDForManagedClass(request.klass);
  std::vector<::Object*> found;
  if (classID >= 0) {
    std::vector<int> instanceIDs;
    ::Object::FindAllDerivedObjects(classID, &instanceIDs, true);
    for (const int instanceID : instanceIDs) {
      ::Object* object = ::Object::IDToPointer(instanceID);
      zemra::Object* wrapper = object != nullptr ? Scripting::ScriptingWrapperFor(object) : nullptr;
      if (wrapper != nullptr && Scripting::IsSubclassOf(wrapper->GetClass(), request.klass))
        found.push_back(object);
    }
  }
  return ObjectArray(found);
}

void UnloadAsset(OrvexEngine::Object* assetToUnload) {
  if (::Object* asset = Scripting::ScriptingWrapperToObject<::Object>(assetToUnload)) {
    const int instanceID = asset->GetInstanceID();
    DestroyObjectsByInstanceID(&instanceID, 1);
  }
}

zemra::Ref<OrvexEngine::AsyncOperation> UnloadUnusedAssets() {
  // The handle takes over the reference the operation was created with; the preload queue holds its own.
  UnloadUnusedAssetsOperation* operation = UnloadUnusedAssetsOperation::Create();
  return zemra::MakeRef<OrvexEngine::AsyncOperation>(reinterpret_cast<intptr_t>(operation));
}

}  // namespace ResourcesBindings
