#pragma once

#include <cmath>

// A 3D float vector: positions, directions, scales and Euler angles. Trivial on purpose (no zeroing
// constructor): arrays of vectors are filled in place by kernels and crossed to scripts as raw floats.
struct Vector3f {
  float x, y, z;

  Vector3f() = default;
  constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}

  // By name rather than by pointer arithmetic across members, which the language leaves undefined.
  float& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
  const float& operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }

  Vector3f& operator+=(const Vector3f& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  Vector3f& operator-=(const Vector3f& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  Vector3f& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  Vector3f& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }

  // Stored as its three floats in order, under the type name the files use.
  static const char* GetTypeString() { return "Vector3f"; }
  static constexpr int kMinimumBinarySize = 12;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
  }

  static const Vector3f zero;
  static const Vector3f one;
  static const Vector3f xAxis;
  static const Vector3f yAxis;
  static const Vector3f zAxis;
};

inline constexpr Vector3f Vector3f::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3f Vector3f::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3f Vector3f::xAxis{1.0f, 0.0f, 0.0f};
inline constexpr Vector3f Vector3f::yAxis{0.0f, 1.0f, 0.0f};
inline constexpr Vector3f Vector3f::zAxis{0.0f, 0.0f, 1.0f};

inline constexpr bool operator==(const Vector3f& a, const Vector3f& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline constexpr bool operator!=(const Vector3f& a, const Vector3f& b) {
  return !(a == b);
}
inline constexpr Vector3f operator+(const Vector3f& a, const Vector3f& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline constexpr Vector3f operator-(const Vector3f& a, const Vector3f& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline constexpr Vector3f operator-(const Vector3f& v) {
  return {-v.x, -v.y, -v.z};
}
inline constexpr Vector3f operator*(const Vector3f& v, float s) {
  return {v.x * s, v.y * s, v.z * s};
}
inline constexpr Vector3f operator*(float s, const Vector3f& v) {
  return v * s;
}
inline constexpr Vector3f operator/(const Vector3f& v, float s) {
  return {v.x / s, v.y / s, v.z / s};
}

// Component-wise product (applying a scale vector).
inline constexpr Vector3f Scale(const Vector3f& a, const Vector3f& b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline constexpr float Dot(const Vector3f& a, const Vector3f& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline constexpr Vector3f Cross(const Vector3f& a, const Vector3f& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline constexpr float SqrMagnitude(const Vector3f& v) {
  return Dot(v, v);
}
inline float Magnitude(const Vector3f& v) {
  return std::sqrt(SqrMagnitude(v));
}
// Plain division by the length: callers that may pass a zero vector test the length first.
inline Vector3f Normalize(const Vector3f& v) {
  return v / Magnitude(v);
}

// Makes a unit length (the x axis when a is shorter than the vector epsilon), then b a unit vector
// perpendicular to it (any perpendicular when b is parallel to a).
void OrthonormalizePair(Vector3f& a, Vector3f& b);

// A unit vector perpendicular to the unit vector n, built from its two largest components.
Vector3f AnyPerpendicularUnitVector(const Vector3f& n);

// Normalises without overflow or underflow by dividing through the largest component first.
// factor is the normalised largest component's magnitude and largest that component's magnitude in v,
// so that v = result * largest / factor. A (near) zero vector gives (0, 1, 0) with factor 0, largest 1.
Vector3f NormalizeScaled(const Vector3f& v, float& factor, float& largest);
// The same, with the inverse of v's length (0 for a zero vector).
Vector3f NormalizeScaledWithInverseLength(const Vector3f& v, float& inverseLength);
