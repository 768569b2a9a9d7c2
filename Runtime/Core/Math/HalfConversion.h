#pragma once

#include <cstdint>

// Table-driven float to half-precision conversion, indexed by the float's 8-bit exponent. Converting
// truncates the mantissa (no rounding); out-of-range values become infinity, tiny ones zero, and NaN
// keeps the top mantissa bits (so a NaN whose payload sits only in the low bits comes out as infinity).
struct HalfConversionTable {
  std::uint16_t base[256];
  std::uint8_t shift[256];
  bool initialized = false;

  void Init();
  // Needs Init first.
  std::uint16_t FloatToHalf(float value) const;
};
