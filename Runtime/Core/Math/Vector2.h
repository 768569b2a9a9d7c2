#pragma once

#include <cmath>

// A 2D float vector. Trivial on purpose: arrays of it are filled in place and copied as raw bytes.
struct Vector2f {
  float x, y;

  Vector2f() = default;
  constexpr Vector2f(float inX, float inY) : x(inX), y(inY) {}

  // By name rather than by pointer arithmetic across members, which the language leaves undefined.
  float& operator[](int i) { return i == 0 ? x : y; }
  const float& operator[](int i) const { return i == 0 ? x : y; }

  Vector2f& operator+=(const Vector2f& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  Vector2f& operator-=(const Vector2f& v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  Vector2f& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  Vector2f& operator/=(float s) {
    x /= s;
    y /= s;
    return *this;
  }

  // Stored as its two floats in order, under the type name the files use.
  static const char* GetTypeString() { return "Vector2f"; }
  static constexpr int kMinimumBinarySize = 8;
  template <class TransferFunction>
  void Transfer(TransferFunction& transfer) {
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
  }
};

inline constexpr bool operator==(const Vector2f& a, const Vector2f& b) {
  return a.x == b.x && a.y == b.y;
}
inline constexpr bool operator!=(const Vector2f& a, const Vector2f& b) {
  return !(a == b);
}
inline constexpr Vector2f operator+(const Vector2f& a, const Vector2f& b) {
  return {a.x + b.x, a.y + b.y};
}
inline constexpr Vector2f operator-(const Vector2f& a, const Vector2f& b) {
  return {a.x - b.x, a.y - b.y};
}
inline constexpr Vector2f operator-(const Vector2f& v) {
  return {-v.x, -v.y};
}
inline constexpr Vector2f operator*(const Vector2f& v, float s) {
  return {v.x * s, v.y * s};
}
inline constexpr Vector2f operator*(float s, const Vector2f& v) {
  return {v.x * s, v.y * s};
}
inline constexpr Vector2f operator/(const Vector2f& v, float s) {
  return {v.x / s, v.y / s};
}

inline constexpr float Dot(const Vector2f& a, const Vector2f& b) {
  return a.x * b.x + a.y * b.y;
}
inline constexpr float SqrMagnitude(const Vector2f& v) {
  return Dot(v, v);
}
inline float Magnitude(const Vector2f& v) {
  return std::sqrt(SqrMagnitude(v));
}
