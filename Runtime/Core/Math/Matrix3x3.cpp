#include "Runtime/Core/Math/Matrix3x3.h"

#include <utility>

#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Math/Matrix4x4.h"

namespace {

// |m(1, 2)| at or above this is treated as a pole: x is ±90 degrees and y and z turn about the same axis.
constexpr float kEulerPoleThreshold = 0.999f;
// Angles slightly below 0 stay put so that rounding around 0 does not jump to 2π.
constexpr float kEulerWrapLow = -0.0001f;
constexpr float kEulerWrapHigh = 6.2830853f;
// A look rotation basis is accepted only when y came out unit length to this tolerance.
constexpr float kLookRotationOrthonormalEpsilon = 1e-6f;
// The tests of the from-to rotation: near-parallel, near-opposite, and "from is close to the x axis".
constexpr double kFromToParallel = 0.999999;
constexpr double kFromToNearXAxis = 1e-6;

float WrapEulerAngle(float angle) {
  if (angle < kEulerWrapLow) return angle + kTwoPI;
  if (angle > kEulerWrapHigh) return angle - kTwoPI;
  return angle;
}

void SetIdentityRows(float (&rows)[3][3]) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      rows[r][c] = r == c ? 1.0f : 0.0f;
}

// The half turn about the unit axis c: 2·c·cᵀ − I.
void HalfTurnAbout(const Vector3f& c, float (&rows)[3][3]) {
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k)
      rows[r][k] = 2.0f * c[r] * c[k] - (r == k ? 1.0f : 0.0f);
}

}  // namespace

Matrix3x3f& Matrix3x3f::SetIdentity() {
  return SetScale(Vector3f::one);
}

Matrix3x3f& Matrix3x3f::SetZero() {
  for (float& e : m_Data)
    e = 0.0f;
  return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& scale) {
  SetZero();
  Get(0, 0) = scale.x;
  Get(1, 1) = scale.y;
  Get(2, 2) = scale.z;
  return *this;
}

Matrix3x3f& Matrix3x3f::SetAxesAsRows(const Vector3f& x, const Vector3f& y, const Vector3f& z) {
  const Vector3f* axes[3] = {&x, &y, &z};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      Get(r, c) = (*axes[r])[c];
  return *this;
}

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to) {
  float rows[3][3];
  RotationBetweenVectors(from, to, rows);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      Get(r, c) = rows[r][c];
  return *this;
}

Matrix3x3f& Matrix3x3f::MultiplyInPlace(const Matrix3x3f& other) {
  const Matrix3x3f a = *this;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      Get(r, c) =
          a.Get(r, 0) * other.Get(0, c) + a.Get(r, 1) * other.Get(1, c) + a.Get(r, 2) * other.Get(2, c);
  return *this;
}

Matrix3x3f& Matrix3x3f::Transpose() {
  std::swap(Get(0, 1), Get(1, 0));
  std::swap(Get(0, 2), Get(2, 0));
  std::swap(Get(1, 2), Get(2, 1));
  return *this;
}

bool Matrix3x3f::Invert() {
  Matrix4x4f m = Matrix4x4fFromMatrix3x3(*this);
  const bool invertible = Matrix4x4f::Invert(m, m);
  *this = Matrix3x3FromMatrix4x4(m);
  return invertible;
}

bool Matrix3x3f::InvertTranspose() {
  const bool invertible = Invert();
  Transpose();
  return invertible;
}

bool Matrix3x3ToEulerAngles(const Matrix3x3f& m, Vector3f& angles) {
  const float m12 = m.Get(1, 2);
  bool regular = false;
  if (m12 < kEulerPoleThreshold && m12 > -kEulerPoleThreshold) {
    angles.x = std::asin(-m12);
    angles.y = std::atan2(m.Get(0, 2), m.Get(2, 2));
    angles.z = std::atan2(m.Get(1, 0), m.Get(1, 1));
    regular = true;
  } else if (m12 <= -kEulerPoleThreshold) {
    angles.x = kHalfPI;
    angles.y = std::atan2(m.Get(0, 1), m.Get(0, 0));
    angles.z = 0.0f;
  } else {
    angles.x = kThreeHalvesPI;
    angles.y = std::atan2(-m.Get(0, 1), m.Get(0, 0));
    angles.z = 0.0f;
  }
  angles.x = WrapEulerAngle(angles.x);
  angles.y = WrapEulerAngle(angles.y);
  angles.z = WrapEulerAngle(angles.z);
  return regular;
}

void RotationBetweenVectors(const Vector3f& from, const Vector3f& to, float (&rows)[3][3]) {
  const float e = Dot(from, to);
  if (static_cast<double>(e) > kFromToParallel) {
    SetIdentityRows(rows);
    return;
  }
  if (static_cast<double>(e) < -kFromToParallel) {
    // Opposite vectors: any axis perpendicular to from will do; avoid crossing from with a near-parallel
    // axis.
    const bool nearXAxis = static_cast<double>(from.y * from.y + from.z * from.z) < kFromToNearXAxis;
    const Vector3f u = Normalize(Cross(from, nearXAxis ? Vector3f::yAxis : Vector3f::xAxis));
    HalfTurnAbout(Cross(from, u), rows);
    return;
  }
  // Möller–Hughes: R = e·I + h·v·vᵀ + [v]ₓ with v = from × to.
  const Vector3f v = Cross(from, to);
  const float h = (1.0f - e) / Dot(v, v);
  const float hvx = h * v.x, hvz = h * v.z, hvxy = hvx * v.y, hvxz = hvx * v.z, hvyz = h * v.y * v.z;
  rows[0][0] = e + hvx * v.x;
  rows[0][1] = hvxy - v.z;
  rows[0][2] = hvxz + v.y;
  rows[1][0] = hvxy + v.z;
  rows[1][1] = e + h * v.y * v.y;
  rows[1][2] = hvyz - v.x;
  rows[2][0] = hvxz - v.y;
  rows[2][1] = hvyz + v.x;
  rows[2][2] = e + hvz * v.z;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the argument order every look-rotation caller uses
bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f& out) {
  const float viewLength = Magnitude(view);
  if (viewLength < kVectorEpsilon) {
    out.SetIdentity();
    return false;
  }
  const Vector3f z = view / viewLength;
  const Vector3f xUnnormalized = Cross(up, z);
  const float xLength = Magnitude(xUnnormalized);
  if (xLength < kVectorEpsilon) {
    out.SetIdentity();
    return false;
  }
  const Vector3f x = xUnnormalized / xLength;
  const Vector3f y = Cross(z, x);
  // Written as "not within" so that a NaN basis (from a NaN or infinite view) is refused too.
  if (!(std::fabs(SqrMagnitude(y) - 1.0f) < kLookRotationOrthonormalEpsilon)) return false;

  const Vector3f* columns[3] = {&x, &y, &z};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r)
      out.Get(r, c) = (*columns[c])[r];
  return true;
}
