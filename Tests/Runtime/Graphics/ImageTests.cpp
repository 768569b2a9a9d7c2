#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormats.h"
#include "Tests/Support/LogCapture.h"

namespace {

// Bytes of one pixel converted from one format to another (1×1 images, plain conversion).
std::vector<uint8_t> ConvertPixel(int from, std::vector<uint8_t> pixel, int to) {
  Image source(1, 1, from), destination(1, 1, to);
  std::memcpy(source.GetImageData(), pixel.data(), pixel.size());
  destination.BlitImage(source);
  const int bytes = destination.GetRowBytes();
  return {destination.GetImageData(), destination.GetImageData() + bytes};
}

struct ConversionCase {
  int from;
  std::vector<uint8_t> pixel;
  int to;
  std::vector<uint8_t> expected;
};

TEST(ImageConversion, ChannelsLandOnTheirTopBits) {
  const ConversionCase cases[] = {
      {kTexFormatBGRA32, {0x10, 0x20, 0x30, 0x40}, kTexFormatARGB4444, {0x21, 0x43}},
      // Fast pair widens the alpha nibble to a full byte; the generic rule leaves low bits zero.
      {kTexFormatARGB4444, {0xC4, 0xF8}, kTexFormatBGRA32, {0x40, 0xC0, 0x80, 0xFF}},
      {kTexFormatARGB4444, {0xC4, 0xF8}, kTexFormatRGBA32, {0x80, 0xC0, 0x40, 0xF0}},
      {kTexFormatRGB565, {0xFF, 0xFF}, kTexFormatBGR24, {0xF8, 0xFC, 0xF8}},
      {kTexFormatRGB565, {0xFF, 0xFF}, kTexFormatRGBA32, {0xF8, 0xFC, 0xF8, 0xFF}},
      {kTexFormatRGB24, {1, 2, 3}, kTexFormatARGB4444, {0x00, 0xF0}},
      {kTexFormatRGB24, {1, 2, 3}, kTexFormatRGBA32, {1, 2, 3, 255}},
      {kTexFormatRGBA32, {1, 2, 3, 4}, kTexFormatRGB24, {1, 2, 3}},
      {kTexFormatAlpha8, {77}, kTexFormatRGBA32, {0, 0, 0, 77}},
      {kTexFormatRGB24, {1, 2, 3}, kTexFormatAlpha8, {255}},
      {kTexFormatARGB32, {9, 1, 2, 3}, kTexFormatAlpha8, {9}},
      {kTexFormatRGBA32, {1, 2, 3, 4}, kTexFormatARGB32, {4, 1, 2, 3}},
  };
  for (const ConversionCase& c : cases)
    EXPECT_EQ(ConvertPixel(c.from, c.pixel, c.to), c.expected) << c.from << " -> " << c.to;
}

TEST(ImageConversion, PointScaledConversionMatchesThePlainOne) {
  Image source(2, 1, kTexFormatBGRA32), destination(1, 1, kTexFormatARGB4444);
  const uint8_t pixels[8] = {0, 0, 0, 0, 0x10, 0x20, 0x30, 0x40};
  std::memcpy(source.GetImageData(), pixels, 8);
  destination.BlitImage(source, kImageBlitPointScale);  // 2 -> 1 reads column 1
  EXPECT_EQ(destination.GetImageData()[0], 0x21);
  EXPECT_EQ(destination.GetImageData()[1], 0x43);
}

void Fill(Image& image, const std::vector<uint8_t>& bytes) {
  std::memcpy(image.GetImageData(), bytes.data(), bytes.size());
}

std::vector<uint8_t> Bytes(const ImageReference& image) {
  std::vector<uint8_t> bytes;
  for (int row = 0; row < image.GetHeight(); ++row)
    bytes.insert(bytes.end(), image.GetRowPtr(row), image.GetRowPtr(row) + image.GetRowBytes());
  return bytes;
}

TEST(ImageScaling, PointSamplingReadsTheCentresOfTheSteps) {
  Image source(4, 1, kTexFormatAlpha8);
  Fill(source, {10, 20, 30, 40});
  Image half(2, 1, kTexFormatAlpha8);
  half.BlitImage(source, kImageBlitPointScale);
  EXPECT_EQ(Bytes(half), (std::vector<uint8_t>{20, 40}));
  Image pair(2, 1, kTexFormatAlpha8);
  Fill(pair, {10, 20});
  Image doubled(4, 1, kTexFormatAlpha8);
  doubled.BlitImage(pair, kImageBlitPointScale);
  EXPECT_EQ(Bytes(doubled), (std::vector<uint8_t>{10, 10, 20, 20}));
}

TEST(ImageScaling, BilinearStepsLandOnTheSourceEnds) {
  // Generic routine (Alpha8): doubling steps 21845, so the last pixel is 65535/65536 towards column 1.
  Image pair(2, 1, kTexFormatAlpha8);
  Fill(pair, {0, 255});
  Image doubled(4, 1, kTexFormatAlpha8);
  doubled.BlitImage(pair, kImageBlitBilinearScale);
  EXPECT_EQ(Bytes(doubled), (std::vector<uint8_t>{0, 84, 169, 254}));
  // Halving samples half way between columns 0 and 1, 2 and 3.
  Image four(4, 1, kTexFormatAlpha8);
  Fill(four, {0, 100, 200, 250});
  Image halved(2, 1, kTexFormatAlpha8);
  halved.BlitImage(four, kImageBlitBilinearScale);
  EXPECT_EQ(Bytes(halved), (std::vector<uint8_t>{50, 225}));
}

TEST(ImageScaling, NarrowGenericChannelsBlendWithTheirNeighbourField) {
  // RGBA4444 R,G = (1,15) and (2,1): R's byte takes G's bits along, so half way R becomes 2.
  Image generic(2, 1, kTexFormatRGBA4444);
  const uint8_t words[4] = {0x00, 0x1F, 0x00, 0x21};
  std::memcpy(generic.GetImageData(), words, 4);
  Image out(1, 1, kTexFormatRGBA4444);
  BlitSurface to(1, 1, 2, TextureFormatToPixelFormatDesc(kTexFormatRGBA4444), out.GetImageData());
  BlitSurface from(2, 1, 4, TextureFormatToPixelFormatDesc(kTexFormatRGBA4444), generic.GetImageData());
  const BlitRowConversion c = SelectBlitRowFunction(to.desc, from.desc, 5);
  BlitRowJob job{out.GetImageData(), generic.GetImageData(), generic.GetImageData(), 1, 32768, 0, 0};
  c.function(c, job);
  EXPECT_EQ(out.GetImageData()[1] >> 4, 2);
  // The fast ARGB4444 routine blends nibble by nibble: R = (1 + 2) / 2 = 1.
  Image fast(2, 1, kTexFormatARGB4444);
  const uint8_t fastWords[4] = {0xF0, 0x01, 0x10, 0x02};  // G,R nibbles (15,1) and (1,2)
  std::memcpy(fast.GetImageData(), fastWords, 4);
  const BlitRowConversion f = SelectBlitRowFunction(TextureFormatToPixelFormatDesc(kTexFormatARGB4444),
                                                    TextureFormatToPixelFormatDesc(kTexFormatARGB4444), 5);
  BlitRowJob fastJob{out.GetImageData(), fast.GetImageData(), fast.GetImageData(), 1, 32768, 0, 0};
  f.function(f, fastJob);
  EXPECT_EQ(out.GetImageData()[1] & 0xF, 1);
}

TEST(ImageScaling, FastBGRA32WeighsByTheTopEightBitsOfTheFraction) {
  Image source(2, 1, kTexFormatBGRA32);
  const uint8_t pixels[8] = {0, 0, 0, 0, 255, 255, 255, 255};
  std::memcpy(source.GetImageData(), pixels, 8);
  Image out(1, 1, kTexFormatBGRA32);
  const BlitRowConversion c = SelectBlitRowFunction(TextureFormatToPixelFormatDesc(kTexFormatBGRA32),
                                                    TextureFormatToPixelFormatDesc(kTexFormatBGRA32), 5);
  BlitRowJob job{out.GetImageData(), source.GetImageData(), source.GetImageData(), 1, 0, 0, 0};
  c.function(c, job);
  EXPECT_EQ(out.GetImageData()[0], 0);
  job.xStart = 65535;
  c.function(c, job);
  EXPECT_EQ(out.GetImageData()[0], 254);  // 255 × 255 / 256
}

TEST(ImageBlit, CopyModeCopiesTheCommonAreaOnly) {
  Image source(4, 4, kTexFormatAlpha8), destination(8, 2, kTexFormatAlpha8);
  std::memset(source.GetImageData(), 7, 16);
  std::memset(destination.GetImageData(), 1, 16);
  destination.BlitImage(source, kImageBlitCopy);
  for (int row = 0; row < 2; ++row)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(destination.GetRowPtr(row)[x], x < 4 ? 7 : 1);
  // Equal sizes never scale: every mode copies.
  Image same(4, 4, kTexFormatAlpha8);
  same.BlitImage(source, kImageBlitBilinearScale);
  EXPECT_EQ(Bytes(same), Bytes(source));
}

TEST(ImageBlit, ClipImageClampsToTheImage) {
  Image image(20, 20, kTexFormatAlpha8);
  const ImageReference left = image.ClipImage(-5, 0, 10, 10);
  EXPECT_EQ(left.GetWidth(), 10);
  EXPECT_EQ(left.GetImageData(), image.GetImageData());
  const ImageReference corner = image.ClipImage(15, 15, 10, 10);
  EXPECT_EQ(corner.GetWidth(), 5);
  EXPECT_EQ(corner.GetHeight(), 5);
  EXPECT_EQ(corner.GetImageData(), image.GetRowPtr(15) + 15);
  EXPECT_EQ(image.ClipImage(25, 0, 4, 4).GetImageData(), nullptr);
}

TEST(ImageBlit, BlitAtANegativePlaceSkipsTheClippedPixels) {
  Image source(4, 4, kTexFormatAlpha8), destination(4, 4, kTexFormatAlpha8);
  for (int i = 0; i < 16; ++i)
    source.GetImageData()[i] = static_cast<uint8_t>(i);
  std::memset(destination.GetImageData(), 0xEE, 16);
  destination.BlitImageAt(-2, -2, source);
  EXPECT_EQ(destination.GetRowPtr(0)[0], 10);  // source pixel (2, 2)
  EXPECT_EQ(destination.GetRowPtr(1)[1], 15);
  EXPECT_EQ(destination.GetRowPtr(2)[0], 0xEE);
}

TEST(ImageBlit, FlipSwapsOuterRows) {
  Image image(1, 3, kTexFormatAlpha8);
  image.GetImageData()[0] = 1, image.GetImageData()[1] = 2, image.GetImageData()[2] = 3;
  image.FlipImageY();
  EXPECT_EQ(Bytes(image), (std::vector<uint8_t>{3, 2, 1}));
}

TEST(ImageBlit, ClearTouchesOnlyTheSelectedChannels) {
  Image rgb1x1(1, 1, kTexFormatRGB24);
  Fill(rgb1x1, {1, 2, 3});
  rgb1x1.ClearImage(ColorRGBA32(9, 9, 9, 9), ImageReference::kClearAlpha);
  EXPECT_EQ(Bytes(rgb1x1), (std::vector<uint8_t>{1, 2, 3}));
  Image rgba(1, 1, kTexFormatRGBA32);
  const uint8_t pixel[4] = {1, 2, 3, 4};
  std::memcpy(rgba.GetImageData(), pixel, 4);
  rgba.ClearImage(ColorRGBA32(10, 20, 30, 40), ImageReference::kClearColor);
  EXPECT_EQ(Bytes(rgba), (std::vector<uint8_t>{10, 20, 30, 4}));
  rgba.ClearImage(ColorRGBA32(10, 20, 30, 40), ImageReference::kClearColor | ImageReference::kClearAlpha);
  EXPECT_EQ(Bytes(rgba), (std::vector<uint8_t>{10, 20, 30, 40}));
  LogCapture log;
  Image half(1, 1, kTexFormatRGBAHalf);
  half.ClearImage(ColorRGBA32(1, 1, 1, 1), 3);
  EXPECT_TRUE(log.Contains("Clearing float images not supported in player"));
}

TEST(ImageStorage, ReformatKeepsTheOddPixelsOfOddRows) {
  Image image(4, 4, kTexFormatRGBA32);
  for (int i = 0; i < 16; ++i)
    std::memset(image.GetImageData() + i * 4, i, 4);
  uint8_t* before = image.GetImageData();
  image.ReformatImage(4, 4, kTexFormatRGBA32, kImageBlitPointScale);
  EXPECT_EQ(image.GetImageData(), before);
  image.ReformatImage(2, 2, kTexFormatRGB24, kImageBlitPointScale);
  EXPECT_EQ(image.GetFormat(), kTexFormatRGB24);
  EXPECT_EQ(Bytes(image), (std::vector<uint8_t>{5, 5, 5, 7, 7, 7, 13, 13, 13, 15, 15, 15}));
}

TEST(ImageStorage, SetStorageKeepsABufferThatIsBigEnough) {
  Image image(8, 8, kTexFormatRGBA32);
  uint8_t* buffer = image.GetImageData();
  image.SetStorage(4, 4, kTexFormatRGBA32, false);
  EXPECT_EQ(image.GetImageData(), buffer);
  image.SetStorage(4, 4, kTexFormatRGBA32, true);  // same measured size as just before
  EXPECT_EQ(image.GetImageData(), buffer);
  image.SetStorage(2, 2, kTexFormatRGBA32, true);
  EXPECT_NE(image.GetImageData(), nullptr);
  image.SetStorage(64, 64, kTexFormatRGBA32, false);
  EXPECT_EQ(image.GetRowBytes(), 256);
  image.GetRowPtr(63)[255] = 1;  // the grown buffer holds every row
  image.SetStorage(4, 4, 10, false);
  EXPECT_EQ(image.GetImageData(), nullptr);
}

}  // namespace
