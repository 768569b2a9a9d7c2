#include "Runtime/Bindings/Matrix4x4Bindings.h"

#include "Runtime/Bindings/Internal/MathConversions.h"

using BindingsInternal::ToEngine;
using BindingsInternal::ToManaged;
using OrvexEngine::Matrix4x4;
using OrvexEngine::Quaternion;
using OrvexEngine::Vector3;

namespace {
constexpr float kIdentityEpsilon = 1e-05f;
}  // namespace

namespace Matrix4x4Bindings {

Matrix4x4 INTERNAL_CALL_Inverse(Matrix4x4& m) {
  Matrix4x4f inverse;
  Matrix4x4f::Invert(ToEngine(m), inverse);  // a singular matrix leaves the zero matrix
  return ToManaged(inverse);
}

Matrix4x4 INTERNAL_CALL_Transpose(Matrix4x4& m) {
  const Matrix4x4f in = ToEngine(m);
  Matrix4x4f out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      out.Get(r, c) = in.Get(c, r);
  return ToManaged(out);
}

bool INTERNAL_CALL_Invert(Matrix4x4& inMatrix, Matrix4x4& dest) {
  Matrix4x4f inverse;
  const bool invertible = Matrix4x4f::Invert(ToEngine(inMatrix), inverse);
  dest = ToManaged(inverse);
  return invertible;
}

bool get_isIdentity(const Matrix4x4& m) {
  return ToEngine(m).IsIdentity(kIdentityEpsilon);
}

Matrix4x4 INTERNAL_CALL_TRS(Vector3& pos, Quaternion& q, Vector3& s) {
  Matrix4x4f m;
  m.SetTRS(ToEngine(pos), ToEngine(q), ToEngine(s));
  return ToManaged(m);
}

Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4f m;
  m.SetOrtho(left, right, bottom, top, zNear, zFar);
  return ToManaged(m);
}

Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar) {
  Matrix4x4f m;
  m.SetPerspective(fov, aspect, zNear, zFar);
  return ToManaged(m);
}

}  // namespace Matrix4x4Bindings
