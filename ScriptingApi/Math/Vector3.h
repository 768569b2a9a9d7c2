#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra {
class String;
}  // namespace zemra

namespace OrvexEngine {

struct Vector2;

// Three floats, copied on assignment; the engine reads and writes it in place, so the field order is fixed.
// == is approximate (squared distance below 9.99999944e-11), Equals exact per component with NaN equal to
// NaN.
struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  Vector3() = default;
  constexpr Vector3(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}
  constexpr Vector3(float inX, float inY) : x(inX), y(inY) {}
  Vector3(const Vector2& v);  // NOLINT(google-explicit-constructor): the managed implicit conversion, z = 0

  void Set(float newX, float newY, float newZ);
  // System.IndexOutOfRangeException outside 0..2; the vector is left unchanged.
  float get_Item(int32_t index) const;
  void set_Item(int32_t index, float value);

  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
  static Vector3 Scale(const Vector3& a, const Vector3& b);
  void Scale(const Vector3& scale);
  static Vector3 Cross(const Vector3& a, const Vector3& b);
  // Zero when the magnitude is not above 1e-05.
  static Vector3 Normalize(const Vector3& value);
  void Normalize();
  Vector3 get_normalized() const { return Normalize(*this); }
  static float Magnitude(const Vector3& a);
  float get_magnitude() const { return Magnitude(*this); }
  static float SqrMagnitude(const Vector3& a) { return a.x * a.x + a.y * a.y + a.z * a.z; }
  float get_sqrMagnitude() const { return SqrMagnitude(*this); }
  static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Degrees; the cosine is clamped, so opposite vectors give 180 and never NaN.
  static float Angle(const Vector3& from, const Vector3& to);
  static float Distance(const Vector3& a, const Vector3& b);
  static Vector3 ClampMagnitude(const Vector3& vector, float maxLength);
  static Vector3 Min(const Vector3& a, const Vector3& b);
  static Vector3 Max(const Vector3& a, const Vector3& b);

  static constexpr Vector3 get_zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 get_one() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vector3 get_forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vector3 get_back() { return {0.0f, 0.0f, -1.0f}; }
  static constexpr Vector3 get_up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vector3 get_down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vector3 get_left() { return {-1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 get_right() { return {1.0f, 0.0f, 0.0f}; }

  bool Equals(const zemra::Object* other) const;
  int32_t GetHashCode() const;
  zemra::Ref<zemra::String> ToString() const;
  // Each component with the numeric format first ("F3"), then the usual text form around them.
  zemra::Ref<zemra::String> ToString(const zemra::String* format) const;
};

inline Vector3 operator+(const Vector3& a, const Vector3& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector3 operator-(const Vector3& a, const Vector3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3 operator-(const Vector3& a) {
  return {-0.0f - a.x, -0.0f - a.y, -0.0f - a.z};
}
inline Vector3 operator*(const Vector3& a, float d) {
  return {a.x * d, a.y * d, a.z * d};
}
inline Vector3 operator*(float d, const Vector3& a) {
  return {a.x * d, a.y * d, a.z * d};
}
inline Vector3 operator/(const Vector3& a, float d) {
  return {a.x / d, a.y / d, a.z / d};
}
bool operator==(const Vector3& a, const Vector3& b);
inline bool operator!=(const Vector3& a, const Vector3& b) {
  return !(a == b);
}

}  // namespace OrvexEngine

ZEMRA_VALUE_TYPE(OrvexEngine::Vector3);
