#pragma once

#include <cstdint>

#include "Runtime/Scripting/Runtime/ClassOf.h"
#include "Runtime/Scripting/Runtime/Ref.h"

namespace zemra {
class String;
}  // namespace zemra

namespace OrvexEngine {

struct Color;

// A colour of four bytes. The conversion from Color is the one place colours are clamped; it truncates,
// so only a component of 1 or more gives 255.
struct Color32 {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;

  Color32() = default;
  constexpr Color32(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
      : r(red), g(green), b(blue), a(alpha) {}
  Color32(const Color& c);  // NOLINT(google-explicit-constructor): the managed implicit conversion
  operator Color() const;   // NOLINT(google-explicit-constructor)

  static Color32 Lerp(const Color32& x, const Color32& y, float t);
  zemra::Ref<zemra::String> ToString() const;
};

}  // namespace OrvexEngine

ZEMRA_VALUE_TYPE(OrvexEngine::Color32);
