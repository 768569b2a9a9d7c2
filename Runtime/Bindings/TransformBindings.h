#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/Ref.h"

namespace OrvexEngine {
class Transform;
struct Matrix4x4;
struct Quaternion;
struct Vector3;
}  // namespace OrvexEngine
namespace zemra {
class String;
}  // namespace zemra

// The native side of OrvexEngine.Transform: placement, matrices, parenting, conversions and children.
namespace TransformBindings {
using OrvexEngine::Transform;
using OrvexEngine::Vector3;
void INTERNAL_get_position(Transform* self, Vector3& value);
void INTERNAL_set_position(Transform* self, Vector3& value);
void INTERNAL_get_localPosition(Transform* self, Vector3& value);
void INTERNAL_set_localPosition(Transform* self, Vector3& value);
void INTERNAL_get_localEulerAngles(Transform* self, Vector3& value);
void INTERNAL_set_localEulerAngles(Transform* self, Vector3& value);
void INTERNAL_get_rotation(Transform* self, OrvexEngine::Quaternion& value);
void INTERNAL_set_rotation(Transform* self, OrvexEngine::Quaternion& value);
void INTERNAL_get_localRotation(Transform* self, OrvexEngine::Quaternion& value);
void INTERNAL_set_localRotation(Transform* self, OrvexEngine::Quaternion& value);
void INTERNAL_get_localScale(Transform* self, Vector3& value);
void INTERNAL_set_localScale(Transform* self, Vector3& value);
void INTERNAL_get_lossyScale(Transform* self, Vector3& value);
void INTERNAL_get_worldToLocalMatrix(Transform* self, OrvexEngine::Matrix4x4& value);
void INTERNAL_get_localToWorldMatrix(Transform* self, OrvexEngine::Matrix4x4& value);
zemra::Ref<Transform> get_parentInternal(Transform* self);
void set_parentInternal(Transform* self, Transform* parent);
void SetParent(Transform* self, Transform* parent, bool worldPositionStays);
void INTERNAL_CALL_RotateAroundInternal(Transform* self, Vector3& axis, float angle);
void INTERNAL_CALL_LookAt(Transform* self, Vector3& worldPosition, Vector3& worldUp);
Vector3 INTERNAL_CALL_TransformDirection(Transform* self, Vector3& direction);
Vector3 INTERNAL_CALL_TransformPoint(Transform* self, Vector3& position);
Vector3 INTERNAL_CALL_InverseTransformPoint(Transform* self, Vector3& position);
int32_t get_childCount(Transform* self);
zemra::Ref<Transform> GetChild(Transform* self, int32_t index);
void DetachChildren(Transform* self);
void SetAsFirstSibling(Transform* self);
zemra::Ref<Transform> Find(Transform* self, zemra::String* name);
bool IsChildOf(Transform* self, Transform* parent);
bool get_hasChanged(Transform* self);
void set_hasChanged(Transform* self, bool value);
}  // namespace TransformBindings
