#pragma once

#include <climits>
#include <cmath>

namespace ShaderKit {

// Numbers of shader text and property values used as integers: truncated toward zero, saturated at the
// int range, NaN giving the lowest value, so no value from outside is undefined behaviour.
inline int TruncateToInt(float number) {
  if (std::isnan(number) || number <= static_cast<float>(INT_MIN)) return INT_MIN;
  if (number >= static_cast<float>(INT_MAX)) return INT_MAX;
  return static_cast<int>(number);
}

// Truncated, then clamped to [low, high].
inline int TruncateAndClamp(float number, int low, int high) {
  const int value = TruncateToInt(number);
  return value < low ? low : (value > high ? high : value);
}

}  // namespace ShaderKit
