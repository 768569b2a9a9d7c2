#include "ScriptingApi/Core/Object.h"

#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Math/Quaternion.h"
#include "ScriptingApi/Math/Vector3.h"

namespace OrvexEngine {

namespace {
using ObjectArray = zemra::Array<Object, 1>;

zemra::InternalCallSite<bool(Object*, Object*)> s_CompareBaseObjects(
    "OrvexEngine.Object::CompareBaseObjectsInternal(OrvexEngine.Object,OrvexEngine.Object)");
zemra::InternalCallSite<zemra::Ref<Object>(Object*)> s_CloneSingle(
    "OrvexEngine.Object::Internal_CloneSingle(OrvexEngine.Object)");
zemra::InternalCallSite<zemra::Ref<Object>(Object*, Vector3&, Quaternion&)> s_InstantiateSingle(
    "OrvexEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle(OrvexEngine.Object,OrvexEngine.Vector3&,"
    "OrvexEngine.Quaternion&)");
zemra::InternalCallSite<void(Object*, float)> s_Destroy(
    "OrvexEngine.Object::Destroy(OrvexEngine.Object,System.Single)");
zemra::InternalCallSite<void(Object*, bool)> s_DestroyImmediate(
    "OrvexEngine.Object::DestroyImmediate(OrvexEngine.Object,System.Boolean)");
zemra::InternalCallSite<void(Object*, float)> s_DestroyObject(
    "OrvexEngine.Object::DestroyObject(OrvexEngine.Object,System.Single)");
zemra::InternalCallSite<zemra::Ref<zemra::ArrayBase>(zemra::SystemType*)> s_FindObjectsOfType(
    "OrvexEngine.Object::FindObjectsOfType(System.Type)");
zemra::InternalCallSite<zemra::Ref<zemra::String>(Object*)> s_GetName("OrvexEngine.Object::get_name()");
zemra::InternalCallSite<void(Object*, zemra::String*)> s_SetName(
    "OrvexEngine.Object::set_name(System.String)");
zemra::InternalCallSite<HideFlags(Object*)> s_GetHideFlags("OrvexEngine.Object::get_hideFlags()");
zemra::InternalCallSite<void(Object*, HideFlags)> s_SetHideFlags(
    "OrvexEngine.Object::set_hideFlags(OrvexEngine.HideFlags)");
zemra::InternalCallSite<void(Object*)> s_DontDestroyOnLoad(
    "OrvexEngine.Object::DontDestroyOnLoad(OrvexEngine.Object)");
zemra::InternalCallSite<zemra::Ref<zemra::String>(Object*)> s_ToString("OrvexEngine.Object::ToString()");

constexpr const char* kInstantiateNull = "The Object you want to instantiate is null.";
}  // namespace

bool Object::CompareBaseObjects(Object* lhs, Object* rhs) {
  return s_CompareBaseObjects(lhs, rhs);
}

bool Object::Equals(zemra::Object* other) {
  return CompareBaseObjects(this, zemra::As<Object>(other));
}

zemra::Ref<Object> Object::Instantiate(Object* original) {
  CheckNullArgument(original, kInstantiateNull);
  return s_CloneSingle(original);
}

zemra::Ref<Object> Object::Instantiate(Object* original, const Vector3& position,
                                       const Quaternion& rotation) {
  CheckNullArgument(original, kInstantiateNull);
  Vector3 positionCopy = position;
  Quaternion rotationCopy = rotation;
  return s_InstantiateSingle(original, positionCopy, rotationCopy);
}

void Object::CheckNullArgument(zemra::Object* argument, const char* message) {
  if (argument == nullptr) throw zemra::ArgumentException(message);
}

void Object::Destroy(Object* object, float t) {
  s_Destroy(object, t);
}

void Object::DestroyImmediate(Object* object, bool allowDestroyingAssets) {
  s_DestroyImmediate(object, allowDestroyingAssets);
}

void Object::DestroyObject(Object* object, float t) {
  s_DestroyObject(object, t);
}

zemra::Ref<ObjectArray> Object::FindObjectsOfType(zemra::SystemType* type) {
  return Generic::CheckedArray<Object>(s_FindObjectsOfType(type).Get());
}

zemra::Ref<Object> Object::FindObjectOfType(zemra::SystemType* type) {
  const zemra::Ref<ObjectArray> found = FindObjectsOfType(type);
  if (found == nullptr || found->GetLength() == 0) return nullptr;
  return (*found)[0];
}

void Object::DontDestroyOnLoad(Object* target) {
  s_DontDestroyOnLoad(target);
}

zemra::Ref<zemra::String> Object::get_name() {
  return s_GetName(this);
}

void Object::set_name(zemra::String* value) {
  s_SetName(this, value);
}

HideFlags Object::get_hideFlags() {
  return s_GetHideFlags(this);
}

void Object::set_hideFlags(HideFlags value) {
  s_SetHideFlags(this, value);
}

zemra::Ref<zemra::String> Object::ToString() {
  return s_ToString(this);
}

namespace Generic {
void ThrowInvalidCast(const zemra::Object* object, const zemra::ClassInfo* target) {
  const zemra::ClassInfo* actual = object->GetClass();
  const std::string message = "Unable to cast object of type '" +
                              (actual != nullptr ? actual->GetFullName() : "") + "' to type '" +
                              target->GetFullName() + "'.";
  throw zemra::InvalidCastException(message.c_str());
}
}  // namespace Generic

}  // namespace OrvexEngine
