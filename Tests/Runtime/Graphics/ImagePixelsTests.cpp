#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImagePixels.h"
#include "Runtime/Graphics/TextureFormats.h"
#include "Tests/Support/LogCapture.h"

namespace {

constexpr const char* kUnsupportedRead =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT";
constexpr const char* kUnsupportedWrite =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";

TEST(ImagePixels, EachFormatReadsAsRGBA) {
  struct Case {
    int format;
    std::vector<uint8_t> bytes;
    ColorRGBA32 expected;
  };
  const Case cases[] = {
      {kTexFormatAlpha8, {0x42}, {255, 255, 255, 0x42}},
      {kTexFormatARGB4444, {0xC4, 0xF8}, {0x88, 0xC0, 0x44, 0xF0}},
      {kTexFormatRGBA4444, {0xC4, 0xF8}, {0xF0, 0x88, 0xC0, 0x44}},
      {kTexFormatRGB24, {1, 2, 3}, {1, 2, 3, 255}},
      {kTexFormatRGBA32, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {kTexFormatARGB32, {4, 1, 2, 3}, {1, 2, 3, 4}},
      {kTexFormatBGRA32, {3, 2, 1, 4}, {1, 2, 3, 4}},
      {kTexFormatRGB565, {0xFF, 0xFF}, {255, 255, 255, 255}},
      {kTexFormatRGB565, {0x21, 0x08}, {8, 4, 8, 255}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetImagePixel(c.bytes.data(), 1, 1, c.format, false, 0, 0), c.expected)
        << "format " << c.format;
    ColorRGBAf block;
    if (c.format == kTexFormatARGB4444 || c.format == kTexFormatRGBA4444)
      continue;  // single-pixel reads only
    ASSERT_TRUE(GetImagePixelBlock(c.bytes.data(), 1, 1, c.format, 0, 0, 1, 1, &block));
    EXPECT_FLOAT_EQ(block.g, c.expected.g / 255.0f) << "format " << c.format;
    EXPECT_FLOAT_EQ(block.a, c.expected.a / 255.0f) << "format " << c.format;
  }
}

TEST(ImagePixels, OutsideCoordinatesRepeatOrClamp) {
  const uint8_t row[4] = {10, 11, 12, 13};  // Alpha8, 4 × 1
  struct Case {
    bool clamp;
    int x;
    uint8_t column;
  };
  for (const Case& c : {Case{false, -1, 13}, Case{false, 5, 11}, Case{true, -1, 10}, Case{true, 9, 13}})
    EXPECT_EQ(GetImagePixel(row, 4, 1, kTexFormatAlpha8, c.clamp, c.x, 0).a, c.column)
        << c.clamp << " " << c.x;
}

TEST(ImagePixels, WritesRoundAndSaturateEachChannel) {
  struct Case {
    float value;
    uint8_t stored;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case& c : {Case{0.5f, 128}, Case{1.0f, 255}, Case{2.0f, 255}, Case{-0.1f, 0}, Case{nan, 0}}) {
    uint8_t pixel[4] = {};
    SetImagePixel(ImageReference(1, 1, 4, kTexFormatARGB32, pixel), 0, 0, false, {c.value, 0, 0, 1});
    EXPECT_EQ(pixel[1], c.stored) << c.value;
    EXPECT_EQ(pixel[0], 255);  // ARGB32 keeps alpha first
  }
  uint16_t word = 0;
  SetImagePixel(ImageReference(1, 1, 2, kTexFormatRGB565, &word), 0, 0, false, {1.0f, 0.5f, 0.0f, 1});
  EXPECT_EQ(word, 0xFC00);

  uint8_t packed[2] = {7, 7};
  LogCapture log;
  SetImagePixel(ImageReference(1, 1, 2, kTexFormatARGB4444, packed), 0, 0, false, {0, 0, 0, 0});
  EXPECT_TRUE(log.Contains(kUnsupportedWrite));
  EXPECT_EQ(packed[0], 7);
}

TEST(ImagePixels, RectanglesTouchOnlyTheirBytes) {
  std::vector<uint8_t> rows(8 * 2, 0);  // RGB565, 4 × 2
  const ColorRGBAf colors[2] = {{1, 1, 1, 1}, {0, 0, 0, 0}};
  ASSERT_TRUE(SetImagePixelBlock(rows.data(), 4, 2, kTexFormatRGB565, 3, 0, 1, 2, 2, colors));
  const std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(rows, expected);
  ColorRGBAf read[2];
  ASSERT_TRUE(GetImagePixelBlock(rows.data(), 4, 2, kTexFormatRGB565, 3, 0, 1, 2, read));
  EXPECT_EQ(read[0], (ColorRGBAf{1, 1, 1, 1}));
  EXPECT_EQ(read[1], (ColorRGBAf{0, 0, 0, 1}));
}

TEST(ImagePixels, RectangleRefusalsLogTheirReasonAndLeaveTheOutput) {
  std::vector<uint8_t> pixels(4 * 4 * 4, 0);
  const ColorRGBAf sentinel{9, 9, 9, 9};
  struct ReadCase {
    int format, x, y, w, h;
    const char* message;
  };
  const ReadCase reads[] = {
      {kTexFormatRGBA32, 0, 0, 0, 1, "Width and height must be positive"},
      {kTexFormatRGBA32, -1, 3, 1, 2, "Texture rectangle is out of bounds (3 + 2 > 4)"},
      {kTexFormatRGBA32, -1, 0, 1, 1, "Texture rectangle is out of bounds (-1 < 0)"},
      {kTexFormatRGBA32, 2, 0, 3, 1, "Texture rectangle is out of bounds (2 + 3 > 4)"},
      {kTexFormatARGB4444, 0, 0, 1, 1, kUnsupportedRead},
      {kTexFormatDXT5, 0, 0, 1, 1, kUnsupportedRead},  // no software DXT decoder: refused, not garbage
  };
  for (const ReadCase& c : reads) {
    LogCapture log;
    ColorRGBAf out[4] = {sentinel, sentinel, sentinel, sentinel};
    EXPECT_FALSE(GetImagePixelBlock(pixels.data(), 4, 4, c.format, c.x, c.y, c.w, c.h, out)) << c.message;
    EXPECT_TRUE(log.Contains(c.message)) << c.message;
    EXPECT_EQ(out[0], sentinel);
  }

  struct WriteCase {
    int format, x, w, h, count;
    const char* message;
  };
  const WriteCase writes[] = {
      {kTexFormatDXT1, 0, 2, 2, 4, kUnsupportedWrite},
      {kTexFormatRGBA32, 0, 2, 0, 4, "Width and height must be positive"},
      {kTexFormatRGBA32, 0, 2, 2, 3, "Array size must be at least width*height"},
      {kTexFormatRGBA32, 3, 2, 2, 4, "Texture rectangle is out of bounds"},
      {kTexFormatBGRA32, 0, 2, 2, 4, kUnsupportedWrite},
  };
  const ColorRGBAf colors[4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
  for (const WriteCase& c : writes) {
    LogCapture log;
    EXPECT_FALSE(SetImagePixelBlock(pixels.data(), 4, 4, c.format, c.x, 0, c.w, c.h, c.count, colors))
        << c.message;
    EXPECT_TRUE(log.Contains(c.message)) << c.message;
  }
  EXPECT_EQ(pixels, std::vector<uint8_t>(pixels.size(), 0));
}

TEST(ImagePixels, BilinearSamplesWithoutHalfPixelOffset) {
  const uint8_t row[2] = {0, 255};  // Alpha8, 2 × 1
  EXPECT_FLOAT_EQ(GetImagePixelBilinear(row, 2, 1, kTexFormatAlpha8, false, 0, 0).a, 0.0f);
  EXPECT_FLOAT_EQ(GetImagePixelBilinear(row, 2, 1, kTexFormatAlpha8, false, 0.25f, 0).a, 0.5f);
  EXPECT_FLOAT_EQ(GetImagePixelBilinear(row, 2, 1, kTexFormatAlpha8, false, 1.0f, 0).a, 0.0f);  // wraps to 0
  EXPECT_FLOAT_EQ(GetImagePixelBilinear(row, 2, 1, kTexFormatAlpha8, true, 1.0f, 0).a, 1.0f);
  EXPECT_FLOAT_EQ(GetImagePixelBilinear(row, 2, 1, kTexFormatAlpha8, false, -0.25f, 0).a, 0.5f);

  LogCapture log;
  const uint16_t word = 0;
  const ColorRGBAf refused =
      GetImagePixelBilinear(reinterpret_cast<const uint8_t*>(&word), 1, 1, kTexFormatRGB565, false, 0, 0);
  EXPECT_EQ(refused, (ColorRGBAf{1, 1, 1, 1}));
  EXPECT_TRUE(log.Contains(kUnsupportedRead));
}

TEST(ImagePixels, DXTReadsWithoutADecoderAnswerWhite) {
  const std::vector<uint8_t> blocks(16 * 16, 0);
  LogCapture log;
  EXPECT_EQ(GetImagePixel(blocks.data(), 16, 16, kTexFormatDXT5, false, 5, 5),
            ColorRGBA32(255, 255, 255, 255));
  EXPECT_EQ(GetImagePixelBilinear(blocks.data(), 16, 16, kTexFormatDXT1, false, 0.5f, 0.5f),
            (ColorRGBAf{1, 1, 1, 1}));
  EXPECT_TRUE(log.Contains(kUnsupportedRead));
}

}  // namespace
