#pragma once

#include <cstdint>
#include <type_traits>

#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ScriptingWrapper.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

namespace zemra {
struct IntPtr;
class ClassInfo;
template <class T>
class Ref;
}  // namespace zemra

// Engine objects seen from scripts. An engine object crosses into managed code as its wrapper, made on
// demand and then kept: one wrapper per object. Internal calls find the engine object behind a wrapper
// with ScriptingWrapperToObject<T> (optional arguments) or ScriptingWrapperToObjectChecked<T> (receivers
// and required arguments).
namespace Scripting {

namespace Internal {
// Steps 1-4 of the lookup: null, instance ID 0, the cached pointer, then the instance-ID map (loading an
// object that lives in a loaded file).
::Object* ScriptingWrapperToAnyObject(zemra::Object* wrapper);
}  // namespace Internal

// The engine object of class T or derived behind a wrapper; null for a null wrapper, instance ID 0, an
// object that was destroyed or cannot be loaded, and an object of another class. The class is checked on
// the cached-pointer path too, so a wrapper can never be taken for an object of the wrong class.
template <class T>
T* ScriptingWrapperToObject(zemra::Object* wrapper) {
  ::Object* object = Internal::ScriptingWrapperToAnyObject(wrapper);
  if (object == nullptr) return nullptr;
  if constexpr (T::kClassID == 0) {
    return object;
  } else {
    return ::Object::IsDerivedFrom(object->GetClassID(), T::kClassID) ? static_cast<T*>(object) : nullptr;
  }
}

// The same, raising System.NullReferenceException (empty message) into the calling script where the
// lookup gives null.
template <class T>
T* ScriptingWrapperToObjectChecked(zemra::Object* wrapper) {
  T* object = ScriptingWrapperToObject<T>(wrapper);
  if (object == nullptr) RaiseNullException(wrapper);
  return object;
}

// A new, unbound wrapper of the managed class of the class ID or of its nearest base that has one (no
// constructor runs); null when no class up to the root has one or the object cannot be made.
zemra::Ref<zemra::Object> InstantiateScriptingWrapperForClassID(int classID);
// Binds a new managed object to an engine object under the object-registry lock: when the engine object
// got a wrapper meanwhile, that one is returned and the new object is left alone.
zemra::Object* ConnectScriptingWrapper(zemra::Object* wrapper, ::Object* object);
// The wrapper of the object with that instance ID (loaded when needed); null for 0 and for IDs that name
// nothing.
zemra::Object* ScriptingWrapperForInstanceID(int instanceID);
// The same for a transfer with those options: on the loading thread (kLoadingThread) an object not in memory
// is loaded without being awakened.
zemra::Object* ScriptingWrapperForInstanceID(int instanceID, uint32_t transferOptions);
// Where a managed object that stands for a native record (a gradient, a curve, a tracked reference) keeps
// the record's address: the first instance field of its layout (its root-most class's first field), when
// that is an IntPtr; null otherwise.
zemra::IntPtr* FirstNativePointerField(zemra::Object* object);
// The managed counterpart of an engine record that is no engine object (a legacy animation state). holder is
// the record's word for it: a GC handle, or 0. While the handle's object lives it is the answer; otherwise a
// new object of the class (no constructor) is made, held by a new handle stored in holder, and its first
// field, a System.IntPtr, is set to holder's address. Null for a null holder or a class without instances.
zemra::Object* TrackedReferenceWrapperFor(uint64_t* holder, const zemra::ClassInfo* klass);
// ScriptingWrapperFor (ScriptingBridgeInterface.h) gives the wrapper of an engine object; the bridge makes
// it with Internal::CreateScriptingWrapperFor.
namespace Internal {
// A new wrapper bound to the object (or the one bound meanwhile); null for a script behaviour (its managed
// object is its script instance, made with the script) and for a class without a managed class up to the
// root.
zemra::Object* CreateScriptingWrapperFor(::Object& object);
}  // namespace Internal

}  // namespace Scripting
