#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Graphics/ImageFiles.h"
#include "Runtime/Graphics/TextureFormats.h"
#include "Tests/Support/PNGBuilder.h"
#include "Tests/Support/TempFolder.h"

namespace {

// Decodes into an image of the format the decoder asks for.
class ImageTarget : public ImageDecodeTarget {
 public:
  ImageReference Prepare(int width, int height, int format) override {
    requestedFormat = format;
    image = std::make_unique<Image>(width, height, format);
    return *image;
  }
  std::array<uint8_t, 4> Pixel(int x, int y) const {
    std::array<uint8_t, 4> p{};
    const int bytes = image->GetRowBytes() / image->GetWidth();
    std::memcpy(p.data(), image->GetRowPtr(y) + x * bytes, static_cast<size_t>(bytes));
    return p;
  }
  std::unique_ptr<Image> image;
  int requestedFormat = 0;
};

// A 2 × 2 RGBA32 image: bottom row red, green; top row blue, white with alpha 128.
void FillQuad(Image& image) {
  const uint8_t bottom[8] = {255, 0, 0, 255, 0, 255, 0, 255};
  const uint8_t top[8] = {0, 0, 255, 255, 255, 255, 255, 128};
  std::memcpy(image.GetRowPtr(0), bottom, 8);
  std::memcpy(image.GetRowPtr(1), top, 8);
}

TEST(PNGFiles, RoundTripKeepsPixelsAndPutsTheTopRowFirst) {
  Image image(2, 2, kTexFormatRGBA32);
  FillQuad(image);
  std::vector<uint8_t> png;
  ASSERT_TRUE(ConvertImageToPNGBuffer(image, png));
  // The first encoded row is the image's last stored row: check it through a decoder of our own rows.
  ImageTarget target;
  ASSERT_TRUE(DecodePNGImage(png.data(), png.size(), false, target));
  EXPECT_EQ(target.requestedFormat, kTexFormatARGB32);
  EXPECT_EQ(target.Pixel(0, 0), (std::array<uint8_t, 4>{255, 255, 0, 0}));  // A, R, G, B
  EXPECT_EQ(target.Pixel(1, 1), (std::array<uint8_t, 4>{128, 255, 255, 255}));
  // A hand-built file whose first row is blue decodes with blue in the last stored row.
  PNGSpec spec;
  spec.width = 1, spec.height = 2;
  spec.rows = {{0, 0, 255}, {255, 0, 0}};
  const std::vector<uint8_t> built = BuildPNG(spec);
  ASSERT_TRUE(DecodePNGImage(built.data(), built.size(), false, target));
  EXPECT_EQ(target.Pixel(0, 1), (std::array<uint8_t, 4>{255, 0, 0, 255}));
}

TEST(PNGFiles, EncodedLayoutFollowsTheSourceFormat) {
  Image rgb565(1, 1, kTexFormatRGB565), bgr(1, 1, kTexFormatBGR24);
  const uint8_t white565[2] = {0xFF, 0xFF}, red[3] = {0, 0, 255};
  std::memcpy(rgb565.GetImageData(), white565, 2);
  std::memcpy(bgr.GetImageData(), red, 3);
  for (const ImageReference* image :
       {static_cast<ImageReference*>(&rgb565), static_cast<ImageReference*>(&bgr)}) {
    std::vector<uint8_t> png;
    ASSERT_TRUE(ConvertImageToPNGBuffer(*image, png));
    EXPECT_EQ(png[25], 2) << "colour type RGB";  // IHDR colour type byte
  }
  std::vector<uint8_t> png;
  ConvertImageToPNGBuffer(bgr, png);
  ImageTarget target;
  ASSERT_TRUE(DecodePNGImage(png.data(), png.size(), false, target));
  EXPECT_EQ(target.Pixel(0, 0), (std::array<uint8_t, 4>{255, 255, 0, 0}));
}

TEST(PNGFiles, TransformationsBringEveryKindToARGB32) {
  struct Case {
    const char* name;
    PNGSpec spec;
    std::array<uint8_t, 4> expected;
  };
  PNGSpec palette;
  palette.colorType = 3;
  palette.rows = {{1}};
  palette.palette = {0, 0, 0, 10, 20, 30};
  palette.transparency = {255, 77};
  PNGSpec grey16;
  grey16.colorType = 0;
  grey16.bitDepth = 16;
  grey16.rows = {{0xAB, 0xCD}};
  PNGSpec gammaHalf;
  gammaHalf.rows = {{100, 150, 200}};
  gammaHalf.gamma = 0.5;
  PNGSpec grey2;
  grey2.colorType = 0;
  grey2.bitDepth = 2;
  grey2.rows = {{0x80}};  // first pixel 2 of 3
  PNGSpec interlaced;
  interlaced.rows = {{9, 8, 7}};
  interlaced.interlaced = true;
  const Case cases[] = {
      {"palette with transparency", palette, {77, 10, 20, 30}},
      {"grey 16-bit", grey16, {255, 0xAB, 0xAB, 0xAB}},
      {"gamma 0.5 against screen 2.0", gammaHalf, {255, 100, 150, 200}},
      {"grey 2-bit", grey2, {255, 170, 170, 170}},
      {"interlaced", interlaced, {255, 9, 8, 7}},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> png = BuildPNG(c.spec);
    ImageTarget target;
    ASSERT_TRUE(DecodePNGImage(png.data(), png.size(), false, target)) << c.name;
    EXPECT_EQ(target.Pixel(0, 0), c.expected) << c.name;
  }
  // A gamma of 0.45455 is corrected by libpng.
  PNGSpec corrected = gammaHalf;
  corrected.gamma = 0.45455;
  const std::vector<uint8_t> png = BuildPNG(corrected);
  ImageTarget target;
  ASSERT_TRUE(DecodePNGImage(png.data(), png.size(), false, target));
  EXPECT_NE(target.Pixel(0, 0)[1], 100);
}

TEST(PNGFiles, DamagedOrShortDataFails) {
  PNGSpec spec;
  spec.width = 16, spec.height = 16;
  spec.rows.assign(16, std::vector<uint8_t>(48, 99));
  const std::vector<uint8_t> png = BuildPNG(spec);
  ImageTarget target;
  EXPECT_FALSE(DecodePNGImage(png.data(), 7, false, target));
  EXPECT_FALSE(DecodePNGImage(png.data(), png.size() / 2, false, target));
  std::vector<uint8_t> damaged = png;
  damaged[20] ^= 0xFF;  // inside IHDR: the CRC no longer matches
  EXPECT_FALSE(DecodePNGImage(damaged.data(), damaged.size(), false, target));
}

// A target that refuses every image, as a texture does for a side above its limit.
class RefusingTarget : public ImageDecodeTarget {
 public:
  ImageReference Prepare(int, int, int) override { return {}; }
};

TEST(ImageFiles, RefusedTargetsFailTheDecoders) {
  Image image(4, 4, kTexFormatRGB24);
  std::vector<uint8_t> png, jpg;
  ConvertImageToPNGBuffer(image, png);
  ConvertImageToJPGBuffer(image, jpg, 75);
  RefusingTarget target;
  EXPECT_FALSE(DecodePNGImage(png.data(), png.size(), false, target));
  EXPECT_FALSE(DecodeJPEGImage(jpg.data(), jpg.size(), false, target));
}

TEST(JPEGFiles, RoundTripKeepsColourAndRowOrder) {
  Image image(16, 16, kTexFormatRGB24);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      uint8_t* p = image.GetRowPtr(y) + x * 3;
      p[0] = y < 8 ? 220 : 20, p[1] = 40, p[2] = y < 8 ? 30 : 200;  // bottom half red, top half blue
    }
  std::vector<uint8_t> jpg;
  ASSERT_TRUE(ConvertImageToJPGBuffer(image, jpg, 90));
  ImageTarget target;
  ASSERT_TRUE(DecodeJPEGImage(jpg.data(), jpg.size(), false, target));
  EXPECT_EQ(target.requestedFormat, kTexFormatRGB24);
  const std::array<uint8_t, 4> bottom = target.Pixel(4, 2), top = target.Pixel(4, 13);
  EXPECT_NEAR(bottom[0], 220, 8);
  EXPECT_NEAR(bottom[2], 30, 8);
  EXPECT_NEAR(top[2], 200, 8);
  // PNG data is not JPEG.
  std::vector<uint8_t> png;
  ConvertImageToPNGBuffer(image, png);
  EXPECT_FALSE(DecodeJPEGImage(png.data(), png.size(), false, target));
}

TEST(JPEGFiles, OutputBeyondOneWorkBufferIsComplete) {
  // Noise at full quality takes more than the 65535-byte work buffer.
  Image noise(256, 256, kTexFormatRGB24);
  std::mt19937 random(7);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256 * 3; ++x)
      noise.GetRowPtr(y)[x] = static_cast<uint8_t>(random());
  std::vector<uint8_t> jpg;
  ASSERT_TRUE(ConvertImageToJPGBuffer(noise, jpg, 100));
  ASSERT_GT(jpg.size(), 65535u);
  EXPECT_EQ(jpg[jpg.size() - 2], 0xFF);
  EXPECT_EQ(jpg.back(), 0xD9);  // end of image after the last partial chunk
  ImageTarget target;
  ASSERT_TRUE(DecodeJPEGImage(jpg.data(), jpg.size(), false, target));
  // Truncated data decodes as far as it goes, completed by a fake end marker.
  ASSERT_TRUE(DecodeJPEGImage(jpg.data(), jpg.size() / 2, false, target));
}

TEST(ImageFiles, ErrorImageAndPNGFile) {
  Image image(8, 8, kTexFormatRGB24);
  FillErrorImage(image);
  EXPECT_EQ(image.GetRowPtr(0)[3 * 3 + 1], 0);    // red at (3, 0)
  EXPECT_EQ(image.GetRowPtr(0)[0 * 3 + 1], 255);  // white at (0, 0)
  EXPECT_EQ(image.GetRowPtr(7)[2 * 3 + 1], 0);
  TempFolder folder;
  const std::string path = folder.Path() + "/error.png";
  ASSERT_TRUE(ConvertImageToPNGFile(image, path));
  EXPECT_GT(GetFileLength(path), 8);
}

}  // namespace
