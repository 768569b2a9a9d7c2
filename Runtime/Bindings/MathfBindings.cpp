#include "Runtime/Bindings/MathfBindings.h"

#include <cmath>

namespace MathfBindings {

float GammaToLinearSpace(float value) {
  if (value <= 0.04045f) return value / 12.92f;
  if (value < 1.0f) return std::pow((value + 0.055f) / 1.055f, 2.4f);
  return std::pow(value, 2.4f);
}

float LinearToGammaSpace(float value) {
  if (value <= 0.0f) return 0.0f;
  if (value <= 0.0031308f) return value * 12.92f;
  if (value <= 1.0f) return 1.055f * std::pow(value, 0.41666666f) - 0.055f;
  return std::pow(value, 0.41666666f);
}

}  // namespace MathfBindings
