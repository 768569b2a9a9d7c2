#pragma once

#include <cstdint>

// IEEE 754 binary16 conversion for the half-float image format. Both directions use tables built once at
// program start; normal values take one lookup (and an add and a shift towards half).
float HalfToFloat(uint16_t half);
// Rounds half up; both zeros and magnitudes below 2^-25 give +0; a NaN keeps the top ten bits of its
// mantissa (so one without any becomes infinity).
uint16_t FloatToHalf(float value);
