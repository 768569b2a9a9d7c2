#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Ref.h"
#include "ScriptingApi/Math/Vector3.h"

namespace zemra {
class String;
}  // namespace zemra

namespace OrvexEngine {

// A rotation (x, y, z vector part, w scalar part); nothing normalises on construction. Products, Dot, Angle,
// comparison and the degree conversions are computed here; the rest is the engine's math through internal
// calls. Euler angles turn about Z first, then X, then Y: Euler(0, 90, 0) turns +Z into +X.
struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  Quaternion() = default;
  constexpr Quaternion(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

  static constexpr Quaternion get_identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Degrees about an axis of any length; a zero axis gives the identity.
  static Quaternion AngleAxis(float angle, const Vector3& axis);
  // Logs "Look rotation viewing vector is zero" and gives the identity for a zero forward vector.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards);
  static Quaternion LookRotation(const Vector3& forward);
  // t is clamped by the engine.
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  // The conjugate: the inverse of unit quaternions only.
  static Quaternion Inverse(const Quaternion& rotation);
  // Degrees, not wrapped.
  Vector3 get_eulerAngles() const;
  // Radians.
  Vector3 GetEulerRadians() const;
  Vector3 ToEulerRadians() const;
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(const Vector3& euler);
  // Degrees; q and -q are 0 apart.
  static float Angle(const Quaternion& a, const Quaternion& b);

  bool Equals(const zemra::Object* other) const;
  int32_t GetHashCode() const;
  zemra::Ref<zemra::String> ToString() const;

  // The internal calls behind the members above.
  static Quaternion INTERNAL_CALL_AngleAxis(float angle, Vector3& axis);
  static Quaternion INTERNAL_CALL_LookRotation(Vector3& forward, Vector3& upwards);
  static Quaternion INTERNAL_CALL_Slerp(Quaternion& from, Quaternion& to, float t);
  static Quaternion INTERNAL_CALL_Lerp(Quaternion& from, Quaternion& to, float t);
  static Quaternion INTERNAL_CALL_Inverse(Quaternion& rotation);
  static Vector3 Internal_ToEulerRad(const Quaternion& rotation);
  static Quaternion Internal_FromEulerRad(const Vector3& euler);
};

// Hamilton product: r is applied first, then l.
Quaternion operator*(const Quaternion& l, const Quaternion& r);
// The point rotated by a unit quaternion.
Vector3 operator*(const Quaternion& rotation, const Vector3& point);
// Compares by Dot, not by component: q and -q differ, nearly equal rotations do not.
bool operator!=(const Quaternion& a, const Quaternion& b);
inline bool operator==(const Quaternion& a, const Quaternion& b) {
  return !(a != b);
}

}  // namespace OrvexEngine

ZEMRA_VALUE_TYPE(OrvexEngine::Quaternion);
