#include "Runtime/Graphics/HalfFloat.h"

#include <bit>

namespace {

struct HalfTables {
  float toFloat[65536];
  uint16_t exponent[512];  // by the float's sign and biased exponent; 0 where the slow path decides

  HalfTables() {
    for (uint32_t h = 0; h < 65536; ++h)
      toFloat[h] = std::bit_cast<float>(WidenHalf(h));
    for (uint32_t i = 0; i < 512; ++i) {
      const uint32_t biased = i & 0xFF;
      exponent[i] =
          biased >= 113 && biased <= 141 ? static_cast<uint16_t>((i >> 8) << 15 | (biased - 112) << 10) : 0;
    }
  }

  static uint32_t WidenHalf(uint32_t h) {
    const uint32_t sign = (h & 0x8000) << 16;
    const uint32_t exponent = (h >> 10) & 0x1F;
    uint32_t mantissa = h & 0x3FF;
    if (exponent == 31) return sign | 0x7F800000 | mantissa << 13;
    if (exponent != 0) return sign | (exponent + 112) << 23 | mantissa << 13;
    if (mantissa == 0) return sign;
    int e = 113;  // normalise a subnormal half
    while ((mantissa & 0x400) == 0) {
      mantissa <<= 1;
      --e;
    }
    return sign | static_cast<uint32_t>(e) << 23 | (mantissa & 0x3FF) << 13;
  }
};

// Built by static initialisation, before any blit, and never changed.
const HalfTables kTables;

uint16_t FloatToHalfSlow(uint32_t bits) {
  const uint32_t sign = (bits >> 16) & 0x8000;
  const int biased = static_cast<int>((bits >> 23) & 0xFF);
  uint32_t mantissa = bits & 0x7FFFFF;
  int e = biased - 112;
  if (e < -10) return 0;
  if (e <= 0) {
    uint32_t m = (mantissa | 0x800000) >> (113 - biased);
    if ((m & 0x1000) != 0) m += 0x2000;
    return static_cast<uint16_t>(sign | m >> 13);
  }
  if (biased == 255) return static_cast<uint16_t>(sign | 0x7C00 | mantissa >> 13);
  if ((bits & 0x1000) != 0) {
    mantissa += 0x2000;
    if ((mantissa & 0x800000) != 0) {
      mantissa = 0;
      ++e;
    }
  }
  if (e >= 31) return static_cast<uint16_t>(sign | 0x7C00);
  return static_cast<uint16_t>(sign | static_cast<uint32_t>(e) << 10 | mantissa >> 13);
}

}  // namespace

float HalfToFloat(uint16_t half) {
  return kTables.toFloat[half];
}

uint16_t FloatToHalf(float value) {
  if (value == 0.0f) return 0;
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const uint16_t entry = kTables.exponent[bits >> 23];
  if (entry != 0) return static_cast<uint16_t>(entry + (((bits & 0x7FFFFF) + 0x1000) >> 13));
  return FloatToHalfSlow(bits);
}
