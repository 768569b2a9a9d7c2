#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Graphics/HalfFloat.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormats.h"
#include "Tests/Support/LogCapture.h"

namespace {

constexpr const char* kOnlyFloat = "Bilinear floating-point blitter is only supported for RGBA float formats";
constexpr const char* kDifferent =
    "Bilinear floating-point blitter is not supported for different pixel formats";

float FloatAt(const Image& image, int pixel, int element) {
  float value;
  std::memcpy(&value, image.GetImageData() + pixel * 16 + element * 4, 4);
  return value;
}

void SetFloats(Image& image, int pixel, float a, float r, float g, float b) {
  const float values[4] = {a, r, g, b};
  std::memcpy(image.GetImageData() + pixel * 16, values, 16);
}

TEST(FloatImageBlit, IntegerToFloatScalesBytesByOne255th) {
  Image source(1, 1, kTexFormatRGB24), destination(1, 1, kTexFormatARGBFloat);
  const uint8_t pixel[3] = {255, 128, 0};
  std::memcpy(source.GetImageData(), pixel, 3);
  destination.BlitImage(source);
  EXPECT_FLOAT_EQ(FloatAt(destination, 0, 0), 1.0f);  // missing alpha reads as 255
  EXPECT_FLOAT_EQ(FloatAt(destination, 0, 1), 1.0f);
  EXPECT_NEAR(FloatAt(destination, 0, 2), 0.50196f, 1e-5f);
  EXPECT_FLOAT_EQ(FloatAt(destination, 0, 3), 0.0f);
}

TEST(FloatImageBlit, FloatToIntegerClampsAndRounds) {
  Image source(1, 1, kTexFormatARGBFloat), destination(1, 1, kTexFormatRGBA32);
  SetFloats(source, 0, NAN, 1.5f, -0.25f, 0.5f);
  destination.BlitImage(source);
  const uint8_t* out = destination.GetImageData();
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 128);
  EXPECT_EQ(out[3], 0);  // NaN
}

TEST(FloatImageBlit, FloatToAPackedLayoutWritesOnlyTheCommonArea) {
  Image source(1, 1, kTexFormatARGBFloat), destination(2, 1, 7);  // RGB565
  SetFloats(source, 0, 1, 1, 1, 1);
  std::memset(destination.GetImageData(), 0x11, 4);
  destination.BlitImage(source);
  EXPECT_EQ(destination.GetImageData()[0], 0xFF);
  EXPECT_EQ(destination.GetImageData()[2], 0x11);
}

TEST(FloatImageBlit, FloatHalvingAveragesEachBlock) {
  Image source(4, 4, kTexFormatARGBFloat), destination(2, 2, kTexFormatARGBFloat);
  for (int i = 0; i < 16; ++i)
    SetFloats(source, i, 1, static_cast<float>(i), 0, 0);
  destination.BlitImage(source, kImageBlitPointScale);
  EXPECT_FLOAT_EQ(FloatAt(destination, 0, 1), (0 + 1 + 4 + 5) / 4.0f);
  EXPECT_FLOAT_EQ(FloatAt(destination, 3, 1), (10 + 11 + 14 + 15) / 4.0f);
}

TEST(FloatImageBlit, RefusedScalingsLeaveTheDestination) {
  struct Case {
    int from, to;
    const char* message;
  };
  for (const Case& c : {Case{kTexFormatRGBAHalf, kTexFormatRGBAHalf, kOnlyFloat},
                        Case{kTexFormatRGBAHalf, kTexFormatRGBA32, kOnlyFloat},
                        Case{kTexFormatRGBAHalf, kTexFormatARGBFloat, kDifferent},
                        Case{kTexFormatARGBFloat, kTexFormatRGBAHalf, kDifferent}}) {
    Image source(4, 4, c.from), destination(2, 2, c.to);
    std::memset(source.GetImageData(), 0x3C, static_cast<size_t>(source.GetRowBytes()) * 4);
    const size_t bytes = static_cast<size_t>(destination.GetRowBytes()) * 2;
    std::memset(destination.GetImageData(), 0x5A, bytes);
    LogCapture log;
    destination.BlitImage(source, kImageBlitBilinearScale);
    EXPECT_TRUE(log.Contains(c.message)) << c.from << " -> " << c.to;
    EXPECT_EQ(std::vector<uint8_t>(destination.GetImageData(), destination.GetImageData() + bytes),
              std::vector<uint8_t>(bytes, 0x5A));
  }
}

TEST(FloatImageBlit, HalfAndFloatConvertWithoutScaling) {
  Image half(4, 4, kTexFormatRGBAHalf), small(2, 2, kTexFormatRGBAHalf);
  const uint16_t one[4] = {0x3C00, 0x4000, 0x3800, 0x3C00};  // 1, 2, 0.5, 1
  for (int i = 0; i < 16; ++i)
    std::memcpy(half.GetImageData() + i * 8, one, 8);
  small.BlitImage(half, kImageBlitCopy);  // common area copied
  EXPECT_EQ(std::memcmp(small.GetImageData(), one, 8), 0);
  Image floats(1, 1, kTexFormatARGBFloat);
  floats.BlitImage(half);
  EXPECT_FLOAT_EQ(FloatAt(floats, 0, 1), 1.0f);
  EXPECT_FLOAT_EQ(FloatAt(floats, 0, 2), 2.0f);
  EXPECT_FLOAT_EQ(FloatAt(floats, 0, 3), 0.5f);
}

TEST(HalfFloat, EdgeValues) {
  struct Case {
    float value;
    uint16_t half;
  };
  for (const Case& c :
       {Case{1.0f, 0x3C00}, Case{65504.0f, 0x7BFF}, Case{65520.0f, 0x7C00}, Case{-0.0f, 0x0000},
        Case{std::ldexp(1.0f, -25), 0x0001}, Case{std::ldexp(1.0f, -26), 0x0000},
        Case{-std::ldexp(1.0f, -26), 0x0000}, Case{INFINITY, 0x7C00}})
    EXPECT_EQ(FloatToHalf(c.value), c.half) << c.value;
  EXPECT_EQ(HalfToFloat(0x0001), std::ldexp(1.0f, -24));
  EXPECT_EQ(HalfToFloat(0xFC00), -INFINITY);
  // A NaN keeps only its top ten mantissa bits; one without any is infinity, a signalling one stays so.
  EXPECT_EQ(FloatToHalf(std::bit_cast<float>(0x7F800001u)), 0x7C00);
  EXPECT_EQ(FloatToHalf(std::bit_cast<float>(0x7F802000u)), 0x7C01);
}

// IEEE half precision rounded to nearest even, worked out in double arithmetic, apart from the bit operations
// under test (and portable: not every compiler has a half type on x86-64). Ours rounds ties up, zeroes
// negatives below 2^-25 to +0 and keeps NaN payload bits as they are. Everything else must agree.
uint16_t Reference(float value) {
  const uint16_t sign = std::signbit(value) ? 0x8000 : 0;
  if (std::isinf(value)) return sign | 0x7C00;
  const double magnitude = std::fabs(static_cast<double>(value));
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  const double step = std::ldexp(1.0, std::max(exponent - 1, -14) - 10);
  const double rounded = std::nearbyint(magnitude / step) * step;  // the default mode: to nearest even
  if (rounded >= 65536.0) return sign | 0x7C00;
  if (rounded < std::ldexp(1.0, -14)) return sign | static_cast<uint16_t>(rounded / std::ldexp(1.0, -24));
  std::frexp(rounded, &exponent);
  const double mantissa = std::ldexp(rounded, 1 - exponent) - 1.0;
  return sign | static_cast<uint16_t>((exponent + 14) << 10) | static_cast<uint16_t>(mantissa * 1024.0);
}

// A half's exact value (NaN for every NaN).
float ReferenceWiden(uint16_t half) {
  const float sign = (half & 0x8000) != 0 ? -1.0f : 1.0f;
  const int exponent = (half >> 10) & 0x1F;
  const int mantissa = half & 0x3FF;
  if (exponent == 31) return mantissa != 0 ? NAN : sign * INFINITY;
  if (exponent == 0) return sign * std::ldexp(static_cast<float>(mantissa), -24);
  return sign * std::ldexp(static_cast<float>(1024 + mantissa), exponent - 25);
}

bool IsTie(float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127;
  const int dropped = exponent >= -14 ? 13 : std::min(24, 13 + (-14 - exponent));
  return dropped < 24 && (bits & ((1u << dropped) - 1)) == (1u << (dropped - 1));
}

TEST(HalfFloat, AgreesWithNearestEvenOutsideTies) {
  std::mt19937 random(1234);
  std::uniform_int_distribution<uint32_t> bits;
  for (int i = 0; i < 200000; ++i) {
    const float value = std::bit_cast<float>(bits(random));
    if (std::isnan(value) || IsTie(value) || std::fabs(value) < std::ldexp(1.0f, -25)) continue;
    ASSERT_EQ(FloatToHalf(value), Reference(value)) << std::hex << std::bit_cast<uint32_t>(value);
  }
  for (uint32_t h = 0; h < 65536; ++h) {
    const float widened = HalfToFloat(static_cast<uint16_t>(h));
    if (std::isnan(widened)) continue;
    ASSERT_EQ(std::bit_cast<uint32_t>(widened),
              std::bit_cast<uint32_t>(ReferenceWiden(static_cast<uint16_t>(h))));
  }
}

TEST(HalfFloat, TiesRoundUp) {
  EXPECT_EQ(FloatToHalf(1.0f + std::ldexp(1.0f, -11)), 0x3C01);  // nearest-even would give 0x3C00
}

}  // namespace
