#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra {
class String;
}  // namespace zemra

namespace OrvexEngine {

struct Vector4;

// A float colour, never clamped by its own arithmetic. == compares through Vector4 (approximate), Equals
// exactly per component.
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  Color() = default;
  constexpr Color(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
  constexpr Color(float red, float green, float blue) : r(red), g(green), b(blue), a(1.0f) {}
  Color(const Vector4& v);   // NOLINT(google-explicit-constructor): the managed implicit conversion
  operator Vector4() const;  // NOLINT(google-explicit-constructor)

  // System.IndexOutOfRangeException outside 0..3, with the Vector3 indexer's message.
  float get_Item(int32_t index) const;

  static Color Lerp(const Color& a, const Color& b, float t);
  // 0.299 r + 0.587 g + 0.114 b; alpha ignored.
  float get_grayscale() const;
  // Through the engine's sRGB transfer functions; alpha unchanged.
  Color get_linear() const;
  Color get_gamma() const;

  static constexpr Color get_red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color get_green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
  static constexpr Color get_blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
  static constexpr Color get_white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color get_black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  // Not pure yellow: g = 235/255, b = 4/255.
  static constexpr Color get_yellow() { return {1.0f, 0.921568632f, 0.0156862754f, 1.0f}; }
  static constexpr Color get_cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color get_magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
  static constexpr Color get_gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
  static constexpr Color get_grey() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
  static constexpr Color get_clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

  bool Equals(const zemra::Object* other) const;
  int32_t GetHashCode() const;
  zemra::Ref<zemra::String> ToString() const;
};

inline Color operator+(const Color& x, const Color& y) {
  return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
inline Color operator*(const Color& x, const Color& y) {
  return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
inline Color operator*(const Color& x, float s) {
  return {x.r * s, x.g * s, x.b * s, x.a * s};
}
bool operator==(const Color& x, const Color& y);
inline bool operator!=(const Color& x, const Color& y) {
  return !(x == y);
}

}  // namespace OrvexEngine

ZEMRA_VALUE_TYPE(OrvexEngine::Color);
