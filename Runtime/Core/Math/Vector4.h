#pragma once

#include <cmath>

// A 4D float vector (shader constants, tangents, homogeneous points). Trivial like the other vectors.
struct Vector4f {
  float x, y, z, w;

  Vector4f() = default;
  constexpr Vector4f(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

  // By name rather than by pointer arithmetic across members, which the language leaves undefined.
  float& operator[](int i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
  const float& operator[](int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }

  // Stored as its four floats in order, under the type name the files use.
  static const char* GetTypeString() { return "Vector4f"; }
  static constexpr int kMinimumBinarySize = 16;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(w, "w");
  }

  Vector4f& operator+=(const Vector4f& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    w += v.w;
    return *this;
  }
  Vector4f& operator-=(const Vector4f& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    w -= v.w;
    return *this;
  }
  Vector4f& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    w *= s;
    return *this;
  }
  Vector4f& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    w /= s;
    return *this;
  }
};

inline constexpr bool operator==(const Vector4f& a, const Vector4f& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
inline constexpr bool operator!=(const Vector4f& a, const Vector4f& b) {
  return !(a == b);
}
inline constexpr Vector4f operator+(const Vector4f& a, const Vector4f& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline constexpr Vector4f operator-(const Vector4f& a, const Vector4f& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline constexpr Vector4f operator-(const Vector4f& v) {
  return {-v.x, -v.y, -v.z, -v.w};
}
inline constexpr Vector4f operator*(const Vector4f& v, float s) {
  return {v.x * s, v.y * s, v.z * s, v.w * s};
}
inline constexpr Vector4f operator*(float s, const Vector4f& v) {
  return v * s;
}
inline constexpr Vector4f operator/(const Vector4f& v, float s) {
  return {v.x / s, v.y / s, v.z / s, v.w / s};
}

inline constexpr float Dot(const Vector4f& a, const Vector4f& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline constexpr float SqrMagnitude(const Vector4f& v) {
  return Dot(v, v);
}
inline float Magnitude(const Vector4f& v) {
  return std::sqrt(SqrMagnitude(v));
}
