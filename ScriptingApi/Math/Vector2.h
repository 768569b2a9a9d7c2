#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra {
class String;
}  // namespace zemra

namespace OrvexEngine {

struct Vector3;

// Two floats, copied on assignment; the engine reads and writes it in place, so the field order is fixed.
// == is approximate (squared distance below 9.99999944e-11), Equals exact per component.
struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  Vector2() = default;
  constexpr Vector2(float inX, float inY) : x(inX), y(inY) {}
  // z is dropped.
  Vector2(const Vector3& v);  // NOLINT(google-explicit-constructor): the managed implicit conversion

  // System.IndexOutOfRangeException outside 0..1.
  float get_Item(int32_t index) const;
  void set_Item(int32_t index, float value);

  static Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
  static Vector2 Scale(const Vector2& a, const Vector2& b);
  // Zero when the magnitude is not above 1e-05.
  void Normalize();
  Vector2 get_normalized() const;
  float get_magnitude() const;
  float get_sqrMagnitude() const { return x * x + y * y; }
  float SqrMagnitude() const { return get_sqrMagnitude(); }
  static float SqrMagnitude(const Vector2& a) { return a.x * a.x + a.y * a.y; }
  static float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  static float Distance(const Vector2& a, const Vector2& b);
  static Vector2 ClampMagnitude(const Vector2& vector, float maxLength);
  static Vector2 Min(const Vector2& a, const Vector2& b);
  static Vector2 Max(const Vector2& a, const Vector2& b);

  static constexpr Vector2 get_zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 get_one() { return {1.0f, 1.0f}; }
  static constexpr Vector2 get_up() { return {0.0f, 1.0f}; }

  bool Equals(const zemra::Object* other) const;
  int32_t GetHashCode() const;
  zemra::Ref<zemra::String> ToString() const;
};

inline Vector2 operator+(const Vector2& a, const Vector2& b) {
  return {a.x + b.x, a.y + b.y};
}
inline Vector2 operator-(const Vector2& a, const Vector2& b) {
  return {a.x - b.x, a.y - b.y};
}
inline Vector2 operator-(const Vector2& a) {
  return {-0.0f - a.x, -0.0f - a.y};
}
inline Vector2 operator*(const Vector2& a, float d) {
  return {a.x * d, a.y * d};
}
inline Vector2 operator*(float d, const Vector2& a) {
  return {a.x * d, a.y * d};
}
inline Vector2 operator/(const Vector2& a, float d) {
  return {a.x / d, a.y / d};
}
bool operator==(const Vector2& a, const Vector2& b);
inline bool operator!=(const Vector2& a, const Vector2& b) {
  return !(a == b);
}

}  // namespace OrvexEngine

ZEMRA_VALUE_TYPE(OrvexEngine::Vector2);
