#pragma once

#include "Runtime/Scripting/Runtime/Enumerator.h"
#include "ScriptingApi/Core/Component.h"
#include "ScriptingApi/Math/Matrix4x4.h"
#include "ScriptingApi/Math/Quaternion.h"
#include "ScriptingApi/Math/Vector3.h"

namespace OrvexEngine {

// Position, rotation and scale of a game object, in local and world space, with its parent and children.
// Single values go through internal calls; the composite operations are computed here.
class Transform : public Component {
  ZEMRA_CLASS(Transform, Component)

 public:
  // Steps over the children by index; the child count is read again at every step.
  class ChildEnumerator : public zemra::Object, public zemra::IEnumerator {
    ZEMRA_CLASS(ChildEnumerator, zemra::Object)

   public:
    explicit ChildEnumerator(Transform* outer) : m_Outer(outer) {}
    bool MoveNext() override;
    zemra::Ref<zemra::Object> GetCurrent() override;
    void Reset() override { m_CurrentIndex = -1; }

   private:
    zemra::Ref<Transform> m_Outer;
    int32_t m_CurrentIndex = -1;
  };

  Vector3 get_position();
  void set_position(const Vector3& value);
  Vector3 get_localPosition();
  void set_localPosition(const Vector3& value);
  Quaternion get_rotation();
  void set_rotation(const Quaternion& value);
  Quaternion get_localRotation();
  // Normalised by the engine; a quaternion shorter than 1e-05 is stored as the identity.
  void set_localRotation(const Quaternion& value);
  Vector3 get_eulerAngles();
  void set_eulerAngles(const Vector3& value);
  Vector3 get_localEulerAngles();
  void set_localEulerAngles(const Vector3& value);
  Vector3 get_localScale();
  void set_localScale(const Vector3& value);
  Vector3 get_lossyScale();
  Matrix4x4 get_worldToLocalMatrix();
  Matrix4x4 get_localToWorldMatrix();
  Vector3 get_right();
  Vector3 get_up();
  Vector3 get_forward();
  void set_forward(const Vector3& value);

  // Null at the root.
  zemra::Ref<Transform> get_parent();
  // Keeps the world placement; a null parent makes a root. A rect transform logs a warning first.
  void set_parent(Transform* value);
  void SetParent(Transform* parent);
  // worldPositionStays false keeps the local values instead.
  void SetParent(Transform* parent, bool worldPositionStays);

  Vector3 TransformDirection(const Vector3& direction);
  Vector3 TransformPoint(const Vector3& position);
  Vector3 TransformPoint(float x, float y, float z);
  Vector3 InverseTransformPoint(const Vector3& position);

  // Any space but World counts as self.
  void Translate(const Vector3& translation, Space relativeTo = Space::Self);
  void Translate(float x, float y, float z, Space relativeTo = Space::Self);
  // Only Self counts as self; any other value is world space.
  void Rotate(const Vector3& eulerAngles, Space relativeTo = Space::Self);
  void Rotate(float xAngle, float yAngle, float zAngle, Space relativeTo = Space::Self);
  void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float angle);
  // A world axis and radians.
  void RotateAroundInternal(const Vector3& axis, float angle);
  // A null or destroyed target does nothing.
  void LookAt(Transform* target);
  void LookAt(Transform* target, const Vector3& worldUp);
  void LookAt(const Vector3& worldPosition);
  void LookAt(const Vector3& worldPosition, const Vector3& worldUp);

  // Every child becomes a root, keeping its world placement.
  void DetachChildren();
  void SetAsFirstSibling();
  zemra::Ref<Transform> Find(zemra::String* name);
  zemra::Ref<Transform> FindChild(zemra::String* name) { return Find(name); }
  bool IsChildOf(Transform* parent);
  bool get_hasChanged();
  void set_hasChanged(bool value);
  int32_t get_childCount();
  // OrvexException "Transform child out of bounds" outside 0 .. childCount - 1.
  zemra::Ref<Transform> GetChild(int32_t index);
  zemra::Ref<zemra::IEnumerator> GetEnumerator();
};

}  // namespace OrvexEngine
