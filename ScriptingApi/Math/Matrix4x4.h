#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Ref.h"
#include "ScriptingApi/Math/Vector3.h"
#include "ScriptingApi/Math/Vector4.h"

namespace zemra {
class String;
}  // namespace zemra

namespace OrvexEngine {

struct Quaternion;

// Sixteen floats, column-major: element (row r, column c) at index r + 4c; points are columns, translation
// in m03, m13, m23. Element access, products and transforms are computed here; inversion, transposition,
// the identity test, TRS and the projections are the engine's (OpenGL clip space).
struct Matrix4x4 {
  float m00 = 0.0f, m10 = 0.0f, m20 = 0.0f, m30 = 0.0f;
  float m01 = 0.0f, m11 = 0.0f, m21 = 0.0f, m31 = 0.0f;
  float m02 = 0.0f, m12 = 0.0f, m22 = 0.0f, m32 = 0.0f;
  float m03 = 0.0f, m13 = 0.0f, m23 = 0.0f, m33 = 0.0f;

  // By storage index 0..15; System.IndexOutOfRangeException otherwise.
  float get_Item(int32_t index) const;
  void set_Item(int32_t index, float value);
  float get_Item(int32_t row, int32_t column) const { return get_Item(row + column * 4); }
  void set_Item(int32_t row, int32_t column, float value) { set_Item(row + column * 4, value); }

  Vector4 GetColumn(int32_t i) const;
  Vector4 GetRow(int32_t i) const;
  void SetColumn(int32_t i, const Vector4& v);
  void SetRow(int32_t i, const Vector4& v);

  static Matrix4x4 get_zero();
  static Matrix4x4 get_identity();
  static Matrix4x4 Scale(const Vector3& v);
  static Matrix4x4 TRS(const Vector3& pos, const Quaternion& q, const Vector3& s);
  void SetTRS(const Vector3& pos, const Quaternion& q, const Vector3& s);
  // The zero matrix for a singular one.
  static Matrix4x4 Inverse(const Matrix4x4& m);
  Matrix4x4 get_inverse() const { return Inverse(*this); }
  static Matrix4x4 Transpose(const Matrix4x4& m);
  Matrix4x4 get_transpose() const { return Transpose(*this); }
  // False with a zero result for a singular matrix.
  static bool Invert(const Matrix4x4& m, Matrix4x4& result);
  // Every element within 1e-05 (strictly) of the identity's.
  bool get_isIdentity() const;
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  // Vertical field of view in degrees.
  static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);

  // Divides by the projected w (no test for 0).
  Vector3 MultiplyPoint(const Vector3& p) const;
  // Affine: the last row is ignored.
  Vector3 MultiplyPoint3x4(const Vector3& p) const;
  Vector3 MultiplyVector(const Vector3& v) const;

  bool Equals(const zemra::Object* other) const;
  int32_t GetHashCode() const;
  // The elements in row order.
  zemra::Ref<zemra::String> ToString() const;
  zemra::Ref<zemra::String> ToString(const zemra::String* format) const;

  // The internal calls behind the members above.
  static Matrix4x4 INTERNAL_CALL_Inverse(Matrix4x4& m);
  static Matrix4x4 INTERNAL_CALL_Transpose(Matrix4x4& m);
  static bool INTERNAL_CALL_Invert(Matrix4x4& inMatrix, Matrix4x4& dest);
  static Matrix4x4 INTERNAL_CALL_TRS(Vector3& pos, Quaternion& q, Vector3& s);
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& m, const Vector4& v);
// Column by column with the approximate Vector4 ==.
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) {
  return !(a == b);
}

}  // namespace OrvexEngine

ZEMRA_VALUE_TYPE(OrvexEngine::Matrix4x4);
