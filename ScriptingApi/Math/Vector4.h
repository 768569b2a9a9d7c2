#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra {
class String;
}  // namespace zemra

namespace OrvexEngine {

struct Vector3;

// Four floats; colours and matrix columns compare through it. == is approximate, Equals exact.
struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  Vector4() = default;
  constexpr Vector4(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}
  constexpr Vector4(float inX, float inY) : x(inX), y(inY) {}
  Vector4(const Vector3& v);  // NOLINT(google-explicit-constructor): the managed implicit conversion, w = 0

  // System.IndexOutOfRangeException outside 0..3.
  float get_Item(int32_t index) const;
  void set_Item(int32_t index, float value);

  static Vector4 Lerp(const Vector4& a, const Vector4& b, float t);
  static float Dot(const Vector4& a, const Vector4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  static float Magnitude(const Vector4& a);
  float get_magnitude() const { return Magnitude(*this); }
  static float SqrMagnitude(const Vector4& a) { return Dot(a, a); }
  float SqrMagnitude() const { return Dot(*this, *this); }
  float get_sqrMagnitude() const { return Dot(*this, *this); }
  // Zero when the magnitude is not above 1e-05.
  static Vector4 Normalize(const Vector4& a);
  void Normalize();
  Vector4 get_normalized() const { return Normalize(*this); }
  static constexpr Vector4 get_zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

  bool Equals(const zemra::Object* other) const;
  int32_t GetHashCode() const;
  zemra::Ref<zemra::String> ToString() const;
};

inline Vector4 operator+(const Vector4& a, const Vector4& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline Vector4 operator-(const Vector4& a, const Vector4& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline Vector4 operator*(const Vector4& a, float d) {
  return {a.x * d, a.y * d, a.z * d, a.w * d};
}
inline Vector4 operator/(const Vector4& a, float d) {
  return {a.x / d, a.y / d, a.z / d, a.w / d};
}
bool operator==(const Vector4& a, const Vector4& b);
inline bool operator!=(const Vector4& a, const Vector4& b) {
  return !(a == b);
}

}  // namespace OrvexEngine

ZEMRA_VALUE_TYPE(OrvexEngine::Vector4);
