#include "Runtime/Core/Math/HalfConversion.h"

#include <bit>

namespace {

constexpr int kFloatExponentBias = 127;
constexpr std::uint16_t kHalfInfinity = 0x7C00;
// A shift of 24 drops all 23 mantissa bits.
constexpr std::uint8_t kDropMantissa = 24;

}  // namespace

void HalfConversionTable::Init() {
  for (int i = 0; i < 256; ++i) {
    const int e = i - kFloatExponentBias;
    if (e < -24) {  // too small even for a half denormal: zero
      base[i] = 0;
      shift[i] = kDropMantissa;
    } else if (e < -14) {  // half denormal: the implicit leading one becomes an explicit mantissa bit
      base[i] = static_cast<std::uint16_t>(0x400 >> (-e - 14));
      shift[i] = static_cast<std::uint8_t>(-e - 1);
    } else if (e <= 15) {  // normal half: rebias the exponent
      base[i] = static_cast<std::uint16_t>((e + 15) << 10);
      shift[i] = 13;
    } else if (e < 128) {  // too large: infinity
      base[i] = kHalfInfinity;
      shift[i] = kDropMantissa;
    } else {  // infinity and NaN stay so
      base[i] = kHalfInfinity;
      shift[i] = 13;
    }
  }
  initialized = true;
}

std::uint16_t HalfConversionTable::FloatToHalf(float value) const {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t exponent = (bits >> 23) & 0xFF;
  const std::uint32_t mantissa = bits & 0x7FFFFF;
  const std::uint32_t sign = (bits >> 16) & 0x8000;
  return static_cast<std::uint16_t>(sign + base[exponent] + (mantissa >> shift[exponent]));
}
