#include "Runtime/Bindings/TransformBindings.h"

#include "Runtime/Bindings/Internal/BindingSupport.h"
#include "Runtime/Bindings/Internal/LookRotation.h"
#include "Runtime/Bindings/Internal/MathConversions.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Core/Transform.h"

using BindingsInternal::Receiver;
using BindingsInternal::ToEngine;
using BindingsInternal::ToManaged;
using BindingsInternal::WrapperAs;
using OrvexEngine::Quaternion;
using OrvexEngine::Vector3;

namespace {

::Transform& Self(OrvexEngine::Transform* self) {
  return Receiver<::Transform>(self);
}

// The world rotation, stored as a local rotation that the engine normalises (the identity below 1e-05).
void SetRotationSafe(::Transform& transform, const Quaternionf& rotation) {
  const ::Transform* parent = transform.GetParent();
  transform.SetLocalRotation(parent != nullptr ? Conjugate(parent->GetRotation()) * rotation : rotation);
}

}  // namespace

namespace TransformBindings {

void INTERNAL_get_position(Transform* self, Vector3& value) {
  value = ToManaged(Self(self).GetPosition());
}
void INTERNAL_set_position(Transform* self, Vector3& value) {
  Self(self).SetPosition(ToEngine(value));
}
void INTERNAL_get_localPosition(Transform* self, Vector3& value) {
  value = ToManaged(Self(self).GetLocalPosition());
}
void INTERNAL_set_localPosition(Transform* self, Vector3& value) {
  Self(self).SetLocalPosition(ToEngine(value));
}

void INTERNAL_get_localEulerAngles(Transform* self, Vector3& value) {
  value = ToManaged(Self(self).GetLocalEulerAngles());
}

void INTERNAL_set_localEulerAngles(Transform* self, Vector3& value) {
  Self(self).SetLocalEulerAngles(ToEngine(value));
}

void INTERNAL_get_rotation(Transform* self, Quaternion& value) {
  value = ToManaged(Self(self).GetRotation());
}
void INTERNAL_set_rotation(Transform* self, Quaternion& value) {
  SetRotationSafe(Self(self), ToEngine(value));
}

void INTERNAL_get_localRotation(Transform* self, Quaternion& value) {
  value = ToManaged(Self(self).GetLocalRotation());
}

void INTERNAL_set_localRotation(Transform* self, Quaternion& value) {
  Self(self).SetLocalRotation(ToEngine(value));
}
void INTERNAL_get_localScale(Transform* self, Vector3& value) {
  value = ToManaged(Self(self).GetLocalScale());
}
void INTERNAL_set_localScale(Transform* self, Vector3& value) {
  Self(self).SetLocalScale(ToEngine(value));
}
void INTERNAL_get_lossyScale(Transform* self, Vector3& value) {
  value = ToManaged(Self(self).GetLossyScale());
}

void INTERNAL_get_worldToLocalMatrix(Transform* self, OrvexEngine::Matrix4x4& value) {
  Matrix4x4f matrix;
  Self(self).GetWorldToLocalMatrix(matrix);
  value = ToManaged(matrix);
}

void INTERNAL_get_localToWorldMatrix(Transform* self, OrvexEngine::Matrix4x4& value) {
  Matrix4x4f matrix;
  Self(self).GetLocalToWorldMatrix(matrix);
  value = ToManaged(matrix);
}

zemra::Ref<Transform> get_parentInternal(Transform* self) {
  return WrapperAs<Transform>(Self(self).GetParent());
}

// A missing or destroyed parent means the root.
void set_parentInternal(Transform* self, Transform* parent) {
  ::Transform& transform = Self(self);
  transform.SetParent(Scripting::ScriptingWrapperToObject<::Transform>(parent), kWorldPositionStays);
}

void SetParent(Transform* self, Transform* parent, bool worldPositionStays) {
  ::Transform& transform = Self(self);
  transform.SetParent(Scripting::ScriptingWrapperToObject<::Transform>(parent),
                      worldPositionStays ? kWorldPositionStays : kLocalPositionStays);
}

void INTERNAL_CALL_RotateAroundInternal(Transform* self, Vector3& axis, float angle) {
  Self(self).RotateAroundInternal(ToEngine(axis), angle);
}

// Looking at its own position leaves the identity.
void INTERNAL_CALL_LookAt(Transform* self, Vector3& worldPosition, Vector3& worldUp) {
  ::Transform& transform = Self(self);
  const Vector3f forward = ToEngine(worldPosition) - transform.GetPosition();
  Quaternionf rotation(0.0f, 0.0f, 0.0f, 1.0f);
  BindingsInternal::LookRotationOrTurn(forward, ToEngine(worldUp), rotation);
  SetRotationSafe(transform, rotation);
}

Vector3 INTERNAL_CALL_TransformDirection(Transform* self, Vector3& direction) {
  return ToManaged(Self(self).TransformDirection(ToEngine(direction)));
}

Vector3 INTERNAL_CALL_TransformPoint(Transform* self, Vector3& position) {
  return ToManaged(Self(self).TransformPoint(ToEngine(position)));
}

Vector3 INTERNAL_CALL_InverseTransformPoint(Transform* self, Vector3& position) {
  return ToManaged(Self(self).InverseTransformPoint(ToEngine(position)));
}

int32_t get_childCount(Transform* self) {
  return Self(self).GetChildrenCount();
}

zemra::Ref<Transform> GetChild(Transform* self, int32_t index) {
  const ::Transform& transform = Self(self);
  if (index < 0 || index >= transform.GetChildrenCount())
    Scripting::RaiseManagedException("Transform child out of bounds");
  return WrapperAs<Transform>(transform.GetChild(index));
}

// Each child becomes a root keeping its world placement. Re-parenting sends messages that scripts may answer
// by destroying things, so the transform is found again by its ID for every child.
void DetachChildren(Transform* self) {
  const int instanceID = Self(self).GetInstanceID();
  for (;;) {
    auto* transform = dynamic_cast<::Transform*>(::Object::IDToPointer(instanceID));
    if (transform == nullptr || transform->GetChildrenCount() == 0) return;
    ::Transform* child = transform->GetChild(0);
    // A refused re-parenting would leave the child first for ever.
    if (child == nullptr || !child->SetParent(nullptr, kWorldPositionStays)) return;
  }
}

void SetAsFirstSibling(Transform* self) {
  Self(self).SetAsFirstSibling();
}

zemra::Ref<Transform> Find(Transform* self, zemra::String* name) {
  ::Transform& transform = Self(self);
  return WrapperAs<Transform>(transform.FindChildByPath(zemra::String::ToUtf8(name)));
}

bool IsChildOf(Transform* self, Transform* parent) {
  ::Transform& transform = Self(self);
  return transform.IsChildOf(Receiver<::Transform>(parent));
}

bool get_hasChanged(Transform* self) {
  return Self(self).GetHasChanged();
}
void set_hasChanged(Transform* self, bool value) {
  Self(self).SetHasChanged(value);
}

}  // namespace TransformBindings
