#pragma once

#include <cmath>

#include "Runtime/Core/Math/Vector3.h"

class Matrix3x3f;
class Matrix4x4f;

// A rotation quaternion (x, y, z, w) with w the scalar part; unit length for rotations. Products are
// Hamilton products, so a * b rotates by b first, then by a.
struct Quaternionf {
  float x, y, z, w;

  Quaternionf() = default;
  constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

  // By name rather than by pointer arithmetic across members, which the language leaves undefined.
  float& operator[](int i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
  const float& operator[](int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }

  // Stored as its four floats in order, under the type name the files use.
  static const char* GetTypeString() { return "Quaternionf"; }
  static constexpr int kMinimumBinarySize = 16;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(w, "w");
  }

  static const Quaternionf identity;
};

inline constexpr Quaternionf Quaternionf::identity{0.0f, 0.0f, 0.0f, 1.0f};

inline constexpr bool operator==(const Quaternionf& a, const Quaternionf& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
inline constexpr bool operator!=(const Quaternionf& a, const Quaternionf& b) {
  return !(a == b);
}
inline constexpr Quaternionf operator+(const Quaternionf& a, const Quaternionf& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline constexpr Quaternionf operator-(const Quaternionf& a, const Quaternionf& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline constexpr Quaternionf operator-(const Quaternionf& q) {
  return {-q.x, -q.y, -q.z, -q.w};
}
inline constexpr Quaternionf operator*(const Quaternionf& q, float s) {
  return {q.x * s, q.y * s, q.z * s, q.w * s};
}
inline constexpr Quaternionf operator*(float s, const Quaternionf& q) {
  return q * s;
}
inline constexpr Quaternionf operator/(const Quaternionf& q, float s) {
  return {q.x / s, q.y / s, q.z / s, q.w / s};
}

// Hamilton product.
inline constexpr Quaternionf operator*(const Quaternionf& a, const Quaternionf& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

inline constexpr float Dot(const Quaternionf& a, const Quaternionf& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline constexpr float SqrMagnitude(const Quaternionf& q) {
  return Dot(q, q);
}
inline float Magnitude(const Quaternionf& q) {
  return std::sqrt(SqrMagnitude(q));
}
// Plain division by the length: callers that may pass a zero quaternion test the length first.
inline Quaternionf Normalize(const Quaternionf& q) {
  return q / Magnitude(q);
}
// The inverse rotation of a unit quaternion.
inline constexpr Quaternionf Conjugate(const Quaternionf& q) {
  return {-q.x, -q.y, -q.z, q.w};
}

// q·v·q⁻¹ for a unit quaternion, expanded through the rotation matrix of q.
inline Vector3f RotateVectorByQuaternion(const Quaternionf& q, const Vector3f& v) {
  const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
  const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
  const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
  const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  return {(1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
          (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
          (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z};
}

// Euler angles are radians and mean R = Ry(y)·Rx(x)·Rz(z): about z first, then x, then y.
Quaternionf EulerToQuaternion(const Vector3f& angles);
// Angles wrapped into about [-0.0001, 2π); at the poles z is 0 and y carries the whole turn.
Vector3f QuaternionToEuler(const Quaternionf& q);

// Shortest-arc interpolation; near-parallel inputs fall back to a normalised linear blend.
Quaternionf QuaternionSlerp(const Quaternionf& a, const Quaternionf& b, float t);
// Angle in radians of the rotation taking a to b (q and -q count as the same rotation).
float QuaternionAngleBetween(const Quaternionf& a, const Quaternionf& b);

void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& out);
// The rotation in the upper 3x3 part, the rest identity.
void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& out);
// The unit quaternion of a rotation matrix.
Quaternionf Matrix3x3ToQuaternion(const Matrix3x3f& m);

// The rotation whose z axis points along forward and whose y axis leans towards up. Returns false and
// leaves out untouched when forward is (near) zero or parallel to up.
bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& out);
