#include "Runtime/Scripting/ScriptingObjectWrappers.h"

#include <vector>

#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/Scripting/Runtime/ClassInfo.h"
#include "Runtime/Scripting/Runtime/FieldInfo.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"

namespace Scripting {

namespace Internal {

::Object* ScriptingWrapperToAnyObject(zemra::Object* wrapper) {
  const OrvexEngine::Object* fields = AsScriptingWrapper(wrapper);
  if (fields == nullptr) return nullptr;
  const int32_t instanceID = fields->GetInstanceID();
  if (instanceID == 0) return nullptr;
  if (::Object* cached = fields->GetCachedPtr()) return cached;
  return InstanceIDToObject(instanceID);
}

}  // namespace Internal

zemra::Ref<zemra::Object> InstantiateScriptingWrapperForClassID(int classID) {
  for (int walk = classID;; walk = ::Object::GetSuperClassID(walk)) {
    if (const zemra::ClassInfo* klass = GetManagedClassForClassID(walk)) {
      zemra::Ref<zemra::Object> wrapper = InstantiateObject(klass);
      // Only an engine-object wrapper can be bound; any other class stands for no wrapper.
      return AsScriptingWrapper(wrapper.Get()) != nullptr ? wrapper : nullptr;
    }
    if (walk == 0) return nullptr;
  }
}

zemra::Object* ConnectScriptingWrapper(zemra::Object* wrapper, ::Object* object) {
  OrvexEngine::Object* fields = AsScriptingWrapper(wrapper);
  if (fields == nullptr || object == nullptr) return nullptr;
  ::Object::LockObjectRegistry();
  zemra::Object* bound = object->GetCachedScriptingObject();
  if (bound == nullptr) {
    fields->SetInstanceID(object->GetInstanceID());
    fields->SetCachedPtr(object);
    object->SetCachedScriptingObject(wrapper);
    bound = wrapper;
  }
  ::Object::UnlockObjectRegistry();
  return bound;
}

zemra::Object* Internal::CreateScriptingWrapperFor(::Object& object) {
  if (object.GetClassID() == ClassID::ScriptBehaviour) return nullptr;
  const zemra::Ref<zemra::Object> wrapper = InstantiateScriptingWrapperForClassID(object.GetClassID());
  return wrapper ? ConnectScriptingWrapper(wrapper.Get(), &object) : nullptr;
}

zemra::Object* ScriptingWrapperForInstanceID(int instanceID) {
  return instanceID != 0 ? ScriptingWrapperFor(InstanceIDToObject(instanceID)) : nullptr;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): an ID and a transfer's options word, as every reader
// has
zemra::Object* ScriptingWrapperForInstanceID(int instanceID, uint32_t transferOptions) {
  if ((transferOptions & kLoadingThread) == 0) return ScriptingWrapperForInstanceID(instanceID);
  if (instanceID == 0) return nullptr;
  Object::LockObjectRegistry();
  Object* object = Object::IDToPointer(instanceID);
  Object::UnlockObjectRegistry();
  if (object == nullptr) {
    if (PersistentManagerInterface* persistent = GetPersistentManagerPtr())
      object = persistent->LoadObjectWithoutActivation(instanceID);
  }
  return ScriptingWrapperFor(object);
}

zemra::IntPtr* FirstNativePointerField(zemra::Object* object) {
  if (object == nullptr) return nullptr;
  std::vector<const zemra::ClassInfo*> chain;
  for (const zemra::ClassInfo* klass = object->GetClass(); klass != nullptr; klass = klass->GetParent())
    chain.push_back(klass);
  for (auto klass = chain.rbegin(); klass != chain.rend(); ++klass) {
    for (const zemra::FieldInfo* field : (*klass)->GetFields())
      if (!field->IsStatic()) return field->GetValuePointer<zemra::IntPtr>(object);
  }
  return nullptr;
}

zemra::Object* TrackedReferenceWrapperFor(uint64_t* holder, const zemra::ClassInfo* klass) {
  if (holder == nullptr) return nullptr;
  if (*holder != 0) {
    if (zemra::Object* tracked = GCHandleGetTarget(*holder)) return tracked;
    GCHandleFree(*holder);
    *holder = 0;
  }
  const zemra::Ref<zemra::Object> created = InstantiateObject(klass);
  if (!created) return nullptr;
  if (zemra::IntPtr* native = FirstNativePointerField(created.Get()))
    native->value = reinterpret_cast<intptr_t>(holder);
  *holder = GCHandleNew(created.Get());
  return created.Get();
}

}  // namespace Scripting
