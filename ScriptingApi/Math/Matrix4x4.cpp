#include "ScriptingApi/Math/Matrix4x4.h"

#include <array>
#include <bit>
#include <string>

#include "Runtime/Scripting/Runtime/InternalCall.h"
#include "Runtime/Scripting/Runtime/Reflect.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "ScriptingApi/Math/Quaternion.h"
#include "ScriptingApi/Math/ValueTypeSupport.h"

namespace OrvexEngine {

using namespace ValueTypeSupport;

namespace {
zemra::InternalCallSite<Matrix4x4(Matrix4x4&)> s_Inverse(
    "OrvexEngine.Matrix4x4::INTERNAL_CALL_Inverse(OrvexEngine.Matrix4x4&)");
zemra::InternalCallSite<Matrix4x4(Matrix4x4&)> s_Transpose(
    "OrvexEngine.Matrix4x4::INTERNAL_CALL_Transpose(OrvexEngine.Matrix4x4&)");
zemra::InternalCallSite<bool(Matrix4x4&, Matrix4x4&)> s_Invert(
    "OrvexEngine.Matrix4x4::INTERNAL_CALL_Invert(OrvexEngine.Matrix4x4&,OrvexEngine.Matrix4x4&)");
zemra::InternalCallSite<bool(const Matrix4x4&)> s_IsIdentity("OrvexEngine.Matrix4x4::get_isIdentity()");
zemra::InternalCallSite<Matrix4x4(Vector3&, Quaternion&, Vector3&)> s_TRS(
    "OrvexEngine.Matrix4x4::INTERNAL_CALL_TRS(OrvexEngine.Vector3&,OrvexEngine.Quaternion&,OrvexEngine."
    "Vector3&)");
zemra::InternalCallSite<Matrix4x4(float, float, float, float, float, float)> s_Ortho(
    "OrvexEngine.Matrix4x4::Ortho(System.Single,System.Single,System.Single,System.Single,System.Single,"
    "System.Single)");
zemra::InternalCallSite<Matrix4x4(float, float, float, float)> s_Perspective(
    "OrvexEngine.Matrix4x4::Perspective(System.Single,System.Single,System.Single,System.Single)");

// The sixteen fields in storage order; the type is sixteen floats and nothing else, so this is exact.
using Elements = std::array<float, 16>;
static_assert(sizeof(Matrix4x4) == sizeof(Elements));

Elements ToElements(const Matrix4x4& m) {
  return std::bit_cast<Elements>(m);
}

Matrix4x4 FromElements(const Elements& elements) {
  return std::bit_cast<Matrix4x4>(elements);
}

}  // namespace

float Matrix4x4::get_Item(int32_t index) const {
  if (index < 0 || index >= 16) ThrowIndexOutOfRange("matrix");
  return ToElements(*this)[static_cast<size_t>(index)];
}

void Matrix4x4::set_Item(int32_t index, float value) {
  if (index < 0 || index >= 16) ThrowIndexOutOfRange("matrix");
  Elements elements = ToElements(*this);
  elements[static_cast<size_t>(index)] = value;
  *this = FromElements(elements);
}

Vector4 Matrix4x4::GetColumn(int32_t i) const {
  return {get_Item(0, i), get_Item(1, i), get_Item(2, i), get_Item(3, i)};
}

Vector4 Matrix4x4::GetRow(int32_t i) const {
  return {get_Item(i, 0), get_Item(i, 1), get_Item(i, 2), get_Item(i, 3)};
}

void Matrix4x4::SetColumn(int32_t i, const Vector4& v) {
  set_Item(0, i, v.x);
  set_Item(1, i, v.y);
  set_Item(2, i, v.z);
  set_Item(3, i, v.w);
}

void Matrix4x4::SetRow(int32_t i, const Vector4& v) {
  set_Item(i, 0, v.x);
  set_Item(i, 1, v.y);
  set_Item(i, 2, v.z);
  set_Item(i, 3, v.w);
}

Matrix4x4 Matrix4x4::get_zero() {
  return {};
}

Matrix4x4 Matrix4x4::get_identity() {
  Matrix4x4 m;
  m.m00 = m.m11 = m.m22 = m.m33 = 1.0f;
  return m;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v) {
  Matrix4x4 m;
  m.m00 = v.x;
  m.m11 = v.y;
  m.m22 = v.z;
  m.m33 = 1.0f;
  return m;
}

Matrix4x4 Matrix4x4::INTERNAL_CALL_Inverse(Matrix4x4& m) {
  return s_Inverse(m);
}
Matrix4x4 Matrix4x4::INTERNAL_CALL_Transpose(Matrix4x4& m) {
  return s_Transpose(m);
}
bool Matrix4x4::INTERNAL_CALL_Invert(Matrix4x4& inMatrix, Matrix4x4& dest) {
  return s_Invert(inMatrix, dest);
}
Matrix4x4 Matrix4x4::INTERNAL_CALL_TRS(Vector3& pos, Quaternion& q, Vector3& s) {
  return s_TRS(pos, q, s);
}

Matrix4x4 Matrix4x4::TRS(const Vector3& pos, const Quaternion& q, const Vector3& s) {
  Vector3 position = pos;
  Quaternion rotation = q;
  Vector3 scale = s;
  return INTERNAL_CALL_TRS(position, rotation, scale);
}

void Matrix4x4::SetTRS(const Vector3& pos, const Quaternion& q, const Vector3& s) {
  *this = TRS(pos, q, s);
}

Matrix4x4 Matrix4x4::Inverse(const Matrix4x4& m) {
  Matrix4x4 copy = m;
  return INTERNAL_CALL_Inverse(copy);
}

Matrix4x4 Matrix4x4::Transpose(const Matrix4x4& m) {
  Matrix4x4 copy = m;
  return INTERNAL_CALL_Transpose(copy);
}

bool Matrix4x4::Invert(const Matrix4x4& m, Matrix4x4& result) {
  Matrix4x4 copy = m;
  return INTERNAL_CALL_Invert(copy, result);
}

bool Matrix4x4::get_isIdentity() const {
  return s_IsIdentity(*this);
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  return s_Ortho(left, right, bottom, top, zNear, zFar);
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar) {
  return s_Perspective(fov, aspect, zNear, zFar);
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  Vector3 result = MultiplyPoint3x4(p);
  float w = m30 * p.x + m31 * p.y + m32 * p.z + m33;
  w = 1.0f / w;
  result.x *= w;
  result.y *= w;
  result.z *= w;
  return result;
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
  return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13,
          m20 * p.x + m21 * p.y + m22 * p.z + m23};
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
  return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
          m20 * v.x + m21 * v.y + m22 * v.z};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 result;
  for (int32_t r = 0; r < 4; ++r) {
    for (int32_t c = 0; c < 4; ++c) {
      float sum = 0.0f;
      for (int32_t k = 0; k < 4; ++k)
        sum += a.get_Item(r, k) * b.get_Item(k, c);
      result.set_Item(r, c, sum);
    }
  }
  return result;
}

Vector4 operator*(const Matrix4x4& m, const Vector4& v) {
  return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w,
          m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
          m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w,
          m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int32_t c = 0; c < 4; ++c)
    if (a.GetColumn(c) != b.GetColumn(c)) return false;
  return true;
}

bool Matrix4x4::Equals(const zemra::Object* other) const {
  const Matrix4x4* value = AsBoxed<Matrix4x4>(other);
  if (value == nullptr) return false;
  // Column by column as Vector4.Equals does, which is element by element in storage order.
  const Elements mine = ToElements(*this);
  const Elements theirs = ToElements(*value);
  for (size_t i = 0; i < mine.size(); ++i)
    if (!ComponentEquals(mine[i], theirs[i])) return false;
  return true;
}

int32_t Matrix4x4::GetHashCode() const {
  return CombineHashes(GetColumn(0).GetHashCode(), GetColumn(1).GetHashCode(), GetColumn(2).GetHashCode(),
                       GetColumn(3).GetHashCode());
}

namespace {
template <class FormatElement>
std::string RowOrderText(const Matrix4x4& m, FormatElement format) {
  std::string text;
  for (int32_t r = 0; r < 4; ++r) {
    for (int32_t c = 0; c < 4; ++c) {
      text += format(m.get_Item(r, c));
      text += c < 3 ? "\t" : "\n";
    }
  }
  return text;
}
}  // namespace

zemra::Ref<zemra::String> Matrix4x4::ToString() const {
  return MakeString(RowOrderText(*this, [](float value) { return FormatDefault(value, 5); }));
}

zemra::Ref<zemra::String> Matrix4x4::ToString(const zemra::String* format) const {
  return MakeString(RowOrderText(*this, [format](float value) { return FormatNumber(value, format); }));
}

}  // namespace OrvexEngine

ZEMRA_REFLECT_VALUE(OrvexEngine::Matrix4x4, "OrvexEngine", "Matrix4x4") {
  using M = OrvexEngine::Matrix4x4;
  r.Field("m00", &M::m00);
  r.Field("m10", &M::m10);
  r.Field("m20", &M::m20);
  r.Field("m30", &M::m30);
  r.Field("m01", &M::m01);
  r.Field("m11", &M::m11);
  r.Field("m21", &M::m21);
  r.Field("m31", &M::m31);
  r.Field("m02", &M::m02);
  r.Field("m12", &M::m12);
  r.Field("m22", &M::m22);
  r.Field("m32", &M::m32);
  r.Field("m03", &M::m03);
  r.Field("m13", &M::m13);
  r.Field("m23", &M::m23);
  r.Field("m33", &M::m33);
}
