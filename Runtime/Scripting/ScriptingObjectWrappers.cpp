#include "Runtime/Scripting/ScriptingObjectWrappers.h"

#include "Runtime/Objects/ClassList.h"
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

}  // namespace Scripting
