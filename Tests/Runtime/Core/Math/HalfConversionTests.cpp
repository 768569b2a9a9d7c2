#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Runtime/Core/Math/HalfConversion.h"

namespace {

TEST(HalfConversion, InitFillsTheTableAndSetsTheFlag) {
  HalfConversionTable table;
  EXPECT_FALSE(table.initialized);
  table.Init();
  EXPECT_TRUE(table.initialized);

  struct Entry {
    int exponent;
    std::uint16_t base;
    std::uint8_t shift;
  };
  const Entry entries[] = {{0, 0, 24},        {102, 0, 24},      {103, 0x0001, 23}, {112, 0x0200, 14},
                           {113, 0x0400, 13}, {127, 0x3C00, 13}, {142, 0x7800, 13}, {143, 0x7C00, 24},
                           {254, 0x7C00, 24}, {255, 0x7C00, 13}};
  for (const auto& e : entries) {
    SCOPED_TRACE(e.exponent);
    EXPECT_EQ(e.base, table.base[e.exponent]);
    EXPECT_EQ(e.shift, table.shift[e.exponent]);
  }
}

TEST(HalfConversion, FloatToHalf) {
  HalfConversionTable table;
  table.Init();
  struct Case {
    float value;
    std::uint16_t half;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {0.0f, 0x0000},
      {-0.0f, 0x8000},
      {1.0f, 0x3C00},
      {-2.0f, 0xC000},
      {0.33333334f, 0x3555},
      {1.000732421875f, 0x3C00},  // 1 + 3·2⁻¹²: truncated, not rounded up to 0x3C01
      {65504.0f, 0x7BFF},         // largest half
      {65535.0f, 0x7BFF},
      {65536.0f, 0x7C00},  // overflow to infinity
      {-1e10f, 0xFC00},
      {inf, 0x7C00},
      {-inf, 0xFC00},
      {std::bit_cast<float>(0x7FC00000u), 0x7E00},  // quiet NaN stays NaN
      {std::ldexp(1.0f, -14), 0x0400},              // smallest normal half
      {std::ldexp(1.0f, -15), 0x0200},              // half denormals
      {std::ldexp(3.0f, -24), 0x0003},
      {std::ldexp(1.0f, -24), 0x0001},
      {std::ldexp(1.0f, -25), 0x0000},  // below every half denormal
      {-1e-30f, 0x8000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.half, table.FloatToHalf(c.value));
  }
}

}  // namespace
