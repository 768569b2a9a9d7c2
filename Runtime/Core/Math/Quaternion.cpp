#include "Runtime/Core/Math/Quaternion.h"

#include <algorithm>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"

namespace {

// Above this cosine the arc is so short that sin(θ) loses precision; blend linearly instead.
constexpr float kSlerpLinearThreshold = 0.95f;

Quaternionf HalfAngleRotation(float angle, const Vector3f& axis) {
  const float half = angle * 0.5f;
  const float s = std::sin(half);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

// The rotation matrix of a unit quaternion into the upper 3x3 part of either matrix type.
template <class Matrix>
void WriteRotation(const Quaternionf& q, Matrix& out) {
  const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
  const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
  const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
  const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  out.Get(0, 0) = 1.0f - (yy + zz);
  out.Get(1, 0) = xy + wz;
  out.Get(2, 0) = xz - wy;
  out.Get(0, 1) = xy - wz;
  out.Get(1, 1) = 1.0f - (xx + zz);
  out.Get(2, 1) = yz + wx;
  out.Get(0, 2) = xz + wy;
  out.Get(1, 2) = yz - wx;
  out.Get(2, 2) = 1.0f - (xx + yy);
}

// Index of the largest diagonal element, preferring 0 over 1 and the first two over 2 on ties.
int LargestDiagonalIndex(const Matrix3x3f& m) {
  const int i = m.Get(0, 0) < m.Get(1, 1) ? 1 : 0;
  return m.Get(2, 2) > m.Get(i, i) ? 2 : i;
}

}  // namespace

Quaternionf EulerToQuaternion(const Vector3f& angles) {
  const Quaternionf qx = HalfAngleRotation(angles.x, Vector3f::xAxis);
  const Quaternionf qy = HalfAngleRotation(angles.y, Vector3f::yAxis);
  const Quaternionf qz = HalfAngleRotation(angles.z, Vector3f::zAxis);
  return qy * qx * qz;
}

Vector3f QuaternionToEuler(const Quaternionf& q) {
  Matrix3x3f m;
  QuaternionToMatrix3x3(q, m);
  Vector3f angles = Vector3f::zero;
  Matrix3x3ToEulerAngles(m, angles);
  return angles;
}

Quaternionf QuaternionSlerp(const Quaternionf& a, const Quaternionf& b, float t) {
  // q and -q are the same rotation: go the short way round.
  float cosine = Dot(a, b);
  Quaternionf target = b;
  if (cosine < 0.0f) {
    cosine = -cosine;
    target = -b;
  }
  if (cosine < kSlerpLinearThreshold) {
    const float angle = std::acos(cosine);
    return (a * std::sin((1.0f - t) * angle) + target * std::sin(t * angle)) / std::sin(angle);
  }
  return Normalize(a + (target - a) * t);
}

float QuaternionAngleBetween(const Quaternionf& a, const Quaternionf& b) {
  return 2.0f * std::acos(std::min(std::fabs(Dot(a, b)), 1.0f));
}

void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& out) {
  WriteRotation(q, out);
}

void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out) {
  out.SetIdentity();
  WriteRotation(q, out);
}

Quaternionf Matrix3x3ToQuaternion(const Matrix3x3f& m) {
  Quaternionf q;
  const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f);
    q.w = s * 0.5f;
    s = 0.5f / s;
    q.x = (m.Get(2, 1) - m.Get(1, 2)) * s;
    q.y = (m.Get(0, 2) - m.Get(2, 0)) * s;
    q.z = (m.Get(1, 0) - m.Get(0, 1)) * s;
  } else {
    // Build from the largest diagonal element, which keeps s well away from 0.
    const int i = LargestDiagonalIndex(m);
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;
    float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
    q[i] = s * 0.5f;
    s = 0.5f / s;
    q.w = (m.Get(k, j) - m.Get(j, k)) * s;
    q[j] = (m.Get(j, i) + m.Get(i, j)) * s;
    q[k] = (m.Get(k, i) + m.Get(i, k)) * s;
  }
  return Normalize(q);
}

bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& out) {
  Matrix3x3f m;
  if (!LookRotationToMatrix(forward, up, m)) return false;
  out = Matrix3x3ToQuaternion(m);
  return true;
}
