#include "ScriptingApi/Core/Transform.h"

#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Core/Debug.h"
#include "ScriptingApi/Core/RectTransform.h"
#include "ScriptingApi/Math/ValueTypeSupport.h"

namespace OrvexEngine {

namespace {
template <class Value>
using Accessor = zemra::InternalCallSite<void(Transform*, Value&)>;

Accessor<Vector3> s_GetPosition("OrvexEngine.Transform::INTERNAL_get_position(OrvexEngine.Vector3&)");
Accessor<Vector3> s_SetPosition("OrvexEngine.Transform::INTERNAL_set_position(OrvexEngine.Vector3&)");
Accessor<Vector3> s_GetLocalPosition(
    "OrvexEngine.Transform::INTERNAL_get_localPosition(OrvexEngine.Vector3&)");
Accessor<Vector3> s_SetLocalPosition(
    "OrvexEngine.Transform::INTERNAL_set_localPosition(OrvexEngine.Vector3&)");
Accessor<Vector3> s_GetLocalEulerAngles(
    "OrvexEngine.Transform::INTERNAL_get_localEulerAngles(OrvexEngine.Vector3&)");
Accessor<Vector3> s_SetLocalEulerAngles(
    "OrvexEngine.Transform::INTERNAL_set_localEulerAngles(OrvexEngine.Vector3&)");
Accessor<Quaternion> s_GetRotation("OrvexEngine.Transform::INTERNAL_get_rotation(OrvexEngine.Quaternion&)");
Accessor<Quaternion> s_SetRotation("OrvexEngine.Transform::INTERNAL_set_rotation(OrvexEngine.Quaternion&)");
Accessor<Quaternion> s_GetLocalRotation(
    "OrvexEngine.Transform::INTERNAL_get_localRotation(OrvexEngine.Quaternion&)");
Accessor<Quaternion> s_SetLocalRotation(
    "OrvexEngine.Transform::INTERNAL_set_localRotation(OrvexEngine.Quaternion&)");
Accessor<Vector3> s_GetLocalScale("OrvexEngine.Transform::INTERNAL_get_localScale(OrvexEngine.Vector3&)");
Accessor<Vector3> s_SetLocalScale("OrvexEngine.Transform::INTERNAL_set_localScale(OrvexEngine.Vector3&)");
Accessor<Vector3> s_GetLossyScale("OrvexEngine.Transform::INTERNAL_get_lossyScale(OrvexEngine.Vector3&)");
Accessor<Matrix4x4> s_GetWorldToLocal(
    "OrvexEngine.Transform::INTERNAL_get_worldToLocalMatrix(OrvexEngine.Matrix4x4&)");
Accessor<Matrix4x4> s_GetLocalToWorld(
    "OrvexEngine.Transform::INTERNAL_get_localToWorldMatrix(OrvexEngine.Matrix4x4&)");
zemra::InternalCallSite<zemra::Ref<Transform>(Transform*)> s_GetParent(
    "OrvexEngine.Transform::get_parentInternal()");
zemra::InternalCallSite<void(Transform*, Transform*)> s_SetParentInternal(
    "OrvexEngine.Transform::set_parentInternal(OrvexEngine.Transform)");
zemra::InternalCallSite<void(Transform*, Transform*, bool)> s_SetParent(
    "OrvexEngine.Transform::SetParent(OrvexEngine.Transform,System.Boolean)");
zemra::InternalCallSite<void(Transform*, Vector3&, float)> s_RotateAroundInternal(
    "OrvexEngine.Transform::INTERNAL_CALL_RotateAroundInternal(OrvexEngine.Transform,OrvexEngine.Vector3&,"
    "System.Single)");
zemra::InternalCallSite<void(Transform*, Vector3&, Vector3&)> s_LookAt(
    "OrvexEngine.Transform::INTERNAL_CALL_LookAt(OrvexEngine.Transform,OrvexEngine.Vector3&,OrvexEngine."
    "Vector3&)");
zemra::InternalCallSite<Vector3(Transform*, Vector3&)> s_TransformDirection(
    "OrvexEngine.Transform::INTERNAL_CALL_TransformDirection(OrvexEngine.Transform,OrvexEngine.Vector3&)");
zemra::InternalCallSite<Vector3(Transform*, Vector3&)> s_TransformPoint(
    "OrvexEngine.Transform::INTERNAL_CALL_TransformPoint(OrvexEngine.Transform,OrvexEngine.Vector3&)");
zemra::InternalCallSite<Vector3(Transform*, Vector3&)> s_InverseTransformPoint(
    "OrvexEngine.Transform::INTERNAL_CALL_InverseTransformPoint(OrvexEngine.Transform,OrvexEngine.Vector3&)");
zemra::InternalCallSite<void(Transform*)> s_DetachChildren("OrvexEngine.Transform::DetachChildren()");
zemra::InternalCallSite<void(Transform*)> s_SetAsFirstSibling("OrvexEngine.Transform::SetAsFirstSibling()");
zemra::InternalCallSite<zemra::Ref<Transform>(Transform*, zemra::String*)> s_Find(
    "OrvexEngine.Transform::Find(System.String)");
zemra::InternalCallSite<bool(Transform*, Transform*)> s_IsChildOf(
    "OrvexEngine.Transform::IsChildOf(OrvexEngine.Transform)");
zemra::InternalCallSite<bool(Transform*)> s_GetHasChanged("OrvexEngine.Transform::get_hasChanged()");
zemra::InternalCallSite<void(Transform*, bool)> s_SetHasChanged(
    "OrvexEngine.Transform::set_hasChanged(System.Boolean)");
zemra::InternalCallSite<int32_t(Transform*)> s_GetChildCount("OrvexEngine.Transform::get_childCount()");
zemra::InternalCallSite<zemra::Ref<Transform>(Transform*, int32_t)> s_GetChild(
    "OrvexEngine.Transform::GetChild(System.Int32)");

constexpr const char* kRectTransformParentWarning =
    "A RectTransform re-parented through the parent property keeps its world placement, which can distort a "
    "UI layout; call SetParent(parent, false) to keep its local placement instead.";

// A value-type getter: the engine fills a zeroed local.
template <class Value>
Value Get(Accessor<Value>& site, Transform* transform) {
  Value value{};
  site(transform, value);
  return value;
}

// A value-type setter: the engine reads a copy, never the caller's value.
template <class Value>
void Set(Accessor<Value>& site, Transform* transform, const Value& value) {
  Value copy = value;
  site(transform, copy);
}
}  // namespace

Vector3 Transform::get_position() {
  return Get(s_GetPosition, this);
}
void Transform::set_position(const Vector3& value) {
  Set(s_SetPosition, this, value);
}
Vector3 Transform::get_localPosition() {
  return Get(s_GetLocalPosition, this);
}
void Transform::set_localPosition(const Vector3& value) {
  Set(s_SetLocalPosition, this, value);
}
Quaternion Transform::get_rotation() {
  return Get(s_GetRotation, this);
}
void Transform::set_rotation(const Quaternion& value) {
  Set(s_SetRotation, this, value);
}
Quaternion Transform::get_localRotation() {
  return Get(s_GetLocalRotation, this);
}
void Transform::set_localRotation(const Quaternion& value) {
  Set(s_SetLocalRotation, this, value);
}
Vector3 Transform::get_localEulerAngles() {
  return Get(s_GetLocalEulerAngles, this);
}
void Transform::set_localEulerAngles(const Vector3& value) {
  Set(s_SetLocalEulerAngles, this, value);
}
Vector3 Transform::get_localScale() {
  return Get(s_GetLocalScale, this);
}
void Transform::set_localScale(const Vector3& value) {
  Set(s_SetLocalScale, this, value);
}
Vector3 Transform::get_lossyScale() {
  return Get(s_GetLossyScale, this);
}
Matrix4x4 Transform::get_worldToLocalMatrix() {
  return Get(s_GetWorldToLocal, this);
}
Matrix4x4 Transform::get_localToWorldMatrix() {
  return Get(s_GetLocalToWorld, this);
}

Vector3 Transform::get_eulerAngles() {
  return get_rotation().get_eulerAngles();
}
void Transform::set_eulerAngles(const Vector3& value) {
  set_rotation(Quaternion::Euler(value));
}
Vector3 Transform::get_right() {
  return get_rotation() * Vector3::get_right();
}
Vector3 Transform::get_up() {
  return get_rotation() * Vector3::get_up();
}
Vector3 Transform::get_forward() {
  return get_rotation() * Vector3::get_forward();
}
void Transform::set_forward(const Vector3& value) {
  set_rotation(Quaternion::LookRotation(value));
}

zemra::Ref<Transform> Transform::get_parent() {
  return s_GetParent(this);
}

void Transform::set_parent(Transform* value) {
  if (GetClass() == zemra::ClassOf<RectTransform>())
    Debug::LogWarning(zemra::String::FromUtf8(kRectTransformParentWarning).Get(), this);
  s_SetParentInternal(this, value);
}

void Transform::SetParent(Transform* parent) {
  SetParent(parent, true);
}
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  s_SetParent(this, parent, worldPositionStays);
}

Vector3 Transform::TransformDirection(const Vector3& direction) {
  Vector3 copy = direction;
  return s_TransformDirection(this, copy);
}

Vector3 Transform::TransformPoint(const Vector3& position) {
  Vector3 copy = position;
  return s_TransformPoint(this, copy);
}

Vector3 Transform::TransformPoint(float x, float y, float z) {
  return TransformPoint(Vector3(x, y, z));
}

Vector3 Transform::InverseTransformPoint(const Vector3& position) {
  Vector3 copy = position;
  return s_InverseTransformPoint(this, copy);
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
  if (relativeTo == Space::World)
    set_position(get_position() + translation);
  else
    set_position(get_position() + TransformDirection(translation));
}

void Transform::Translate(float x, float y, float z, Space relativeTo) {
  Translate(Vector3(x, y, z), relativeTo);
}

void Transform::Rotate(const Vector3& eulerAngles, Space relativeTo) {
  const Quaternion turn = Quaternion::Euler(eulerAngles.x, eulerAngles.y, eulerAngles.z);
  if (relativeTo == Space::Self) {
    set_localRotation(get_localRotation() * turn);
    return;
  }
  const Quaternion rotation = get_rotation();
  set_rotation(rotation * (Quaternion::Inverse(rotation) * turn * rotation));
}

void Transform::Rotate(float xAngle, float yAngle, float zAngle, Space relativeTo) {
  Rotate(Vector3(xAngle, yAngle, zAngle), relativeTo);
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
  if (relativeTo == Space::Self)
    RotateAroundInternal(NotNull(get_transform()).TransformDirection(axis),
                         angle * ValueTypeSupport::kDegToRad);
  else
    RotateAroundInternal(axis, angle * ValueTypeSupport::kDegToRad);
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
  const Vector3 position = get_position();
  const Quaternion turn = Quaternion::AngleAxis(angle, axis);
  set_position(point + turn * (position - point));
  RotateAroundInternal(axis, angle * ValueTypeSupport::kDegToRad);
}

void Transform::RotateAroundInternal(const Vector3& axis, float angle) {
  Vector3 copy = axis;
  s_RotateAroundInternal(this, copy, angle);
}

void Transform::LookAt(Transform* target) {
  LookAt(target, Vector3::get_up());
}

void Transform::LookAt(Transform* target, const Vector3& worldUp) {
  if (op_Implicit(target)) LookAt(target->get_position(), worldUp);
}

void Transform::LookAt(const Vector3& worldPosition) {
  LookAt(worldPosition, Vector3::get_up());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
  Vector3 position = worldPosition;
  Vector3 up = worldUp;
  s_LookAt(this, position, up);
}

void Transform::DetachChildren() {
  s_DetachChildren(this);
}
void Transform::SetAsFirstSibling() {
  s_SetAsFirstSibling(this);
}
zemra::Ref<Transform> Transform::Find(zemra::String* name) {
  return s_Find(this, name);
}
bool Transform::IsChildOf(Transform* parent) {
  return s_IsChildOf(this, parent);
}
bool Transform::get_hasChanged() {
  return s_GetHasChanged(this);
}
void Transform::set_hasChanged(bool value) {
  s_SetHasChanged(this, value);
}
int32_t Transform::get_childCount() {
  return s_GetChildCount(this);
}
zemra::Ref<Transform> Transform::GetChild(int32_t index) {
  return s_GetChild(this, index);
}

zemra::Ref<zemra::IEnumerator> Transform::GetEnumerator() {
  return zemra::Ref<zemra::IEnumerator>(zemra::MakeRef<ChildEnumerator>(this).Get());
}

bool Transform::ChildEnumerator::MoveNext() {
  const int32_t count = m_Outer->get_childCount();
  return ++m_CurrentIndex < count;
}

zemra::Ref<zemra::Object> Transform::ChildEnumerator::GetCurrent() {
  return m_Outer->GetChild(m_CurrentIndex);
}

}  // namespace OrvexEngine

ZEMRA_REFLECT(OrvexEngine::Transform, "OrvexEngine", "Transform") {}
ZEMRA_REFLECT(OrvexEngine::Transform::ChildEnumerator, "OrvexEngine", "Transform/Enumerator") {
  r.Implements<zemra::IEnumerator>();
}
