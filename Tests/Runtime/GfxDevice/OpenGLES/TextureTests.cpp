#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/OpenGLES2/TextureUploadGLES2.h"
#include "Runtime/Graphics/Image.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLDrawing.h"
#include "Tests/Support/GLTestDevice.h"
#include "Tests/Support/LogCapture.h"

namespace {

using Textures = GLES20DeviceTest;

constexpr int kRGBA32 = 4, kARGB32 = 5, kDXT5 = 12;

// One 4×4 DXT5 block: alpha 255 everywhere, colour 0 = pure blue (565: 0x001F) for every pixel.
std::vector<uint8_t> BlueDXT5Block() {
  return {255, 255, 0, 0, 0, 0, 0, 0, 0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0};
}

TEST_F(Textures, UploadedPixelsAreSampled) {
  const uint8_t color[4] = {10, 200, 30, 255};
  const GfxTextureId texture = CreateSolidTexture(Device(), 4, color);
  SetSingleTextureStage(Device(), texture, kCombineReplaceTexture, kCombineReplaceTexture);
  DrawFullScreenTriangle(Device(), 1, 1, 1, 1);
  EXPECT_EQ(ReadPixel(32, 32), (std::array<uint8_t, 4>{10, 200, 30, 255}));
  Device().DeleteTexture(texture);
}

TEST_F(Textures, ARGB32IsConvertedToRGBA32) {
  const uint8_t argb[4 * 4] = {255, 10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30};
  const GfxTextureId texture = Device().CreateTextureID();
  Device().UploadTexture2D(texture, TextureDimension::Dim2D, argb, sizeof(argb), 2, 2, kARGB32, 1, 0, 0, 0,
                           0);
  Device().SetTextureParams(texture, TextureDimension::Dim2D, FilterModeKind::Point, 1, 1, false, 0);
  SetSingleTextureStage(Device(), texture, kCombineReplaceTexture, kCombineReplaceTexture);
  DrawFullScreenTriangle(Device(), 1, 1, 1, 1);
  EXPECT_EQ(ReadPixel(32, 32), (std::array<uint8_t, 4>{10, 20, 30, 255}));
  Device().DeleteTexture(texture);
}

// Without S3TC the level goes through the CPU path (the DXT3/5 branch reverses each pixel's bytes); the
// software decoder has no DXT, so what is uploaded is the cleared decode buffer.
TEST_F(Textures, DXT5WithoutDriverSupportTakesTheCPUPath) {
  GetDeviceCaps().supportsTextureFormat[kDXT5] = false;
  const std::vector<uint8_t> block = BlueDXT5Block();
  LogCapture log;
  GLCallRecorder recorder;
  const GfxTextureId texture = Device().CreateTextureID();
  Device().UploadTexture2D(texture, TextureDimension::Dim2D, block.data(), static_cast<int>(block.size()), 4,
                           4, kDXT5, 1, 0, 0, 0, 0);
  EXPECT_TRUE(log.Contains("WARNING: DXT texture format is not supported, decompressing texture"));
  EXPECT_TRUE(log.Contains("swapping DXT channels"));
  EXPECT_EQ(recorder.Count("CompressedTexImage2D"), 0);
  EXPECT_EQ(recorder.Count("TexImage2D", GL_TEXTURE_2D), 1);
  Device().SetTextureParams(texture, TextureDimension::Dim2D, FilterModeKind::Point, 1, 1, false, 0);
  SetSingleTextureStage(Device(), texture, kCombineReplaceTexture, kCombineReplaceTexture);
  DrawFullScreenTriangle(Device(), 1, 1, 1, 1);
  EXPECT_EQ(ReadPixel(32, 32), (std::array<uint8_t, 4>{0, 0, 0, 0}));
  Device().DeleteTexture(texture);
}

TEST_F(Textures, CompressedUploadWithDriverSupport) {
  const std::vector<uint8_t> block = BlueDXT5Block();
  GLCallRecorder recorder;
  const GfxTextureId texture = Device().CreateTextureID();
  Device().UploadTexture2D(texture, TextureDimension::Dim2D, block.data(), static_cast<int>(block.size()), 4,
                           4, kDXT5, 1, 0, 0, 0, 0);
  EXPECT_EQ(recorder.Count("CompressedTexImage2D", GL_TEXTURE_2D), 1);
  Device().DeleteTexture(texture);
}

TEST_F(Textures, LevelsTooLargeOrTooShortAreLeftOut) {
  GetDeviceCaps().maxTextureSize = 4;
  constexpr size_t kChainPixels = 16 * 16 + 8 * 8 + 4 * 4 + 2 * 2 + 1;
  std::vector<uint8_t> pixels(kChainPixels * 4, 255);
  GLCallRecorder recorder;
  const GfxTextureId texture = Device().CreateTextureID();
  Device().UploadTexture2D(texture, TextureDimension::Dim2D, pixels.data(), static_cast<int>(pixels.size()),
                           16, 16, kRGBA32, 5, 0, 0, 0, 0);
  std::vector<int64_t> levels;
  for (const GLCallRecorder::Call& call : recorder.Calls())
    if (call.name == "TexImage2D") levels.push_back(call.args[1]);
  EXPECT_EQ(levels, (std::vector<int64_t>{0, 1, 2}));  // 4×4 becomes level 0

  LogCapture log;
  recorder.Clear();
  Device().UploadTexture2D(texture, TextureDimension::Dim2D, pixels.data(), 64 + 16 + 2, 4, 4, kRGBA32, 5, 0,
                           0, 0, 0);
  EXPECT_EQ(recorder.Count("TexImage2D"), 2);  // 4×4 (64 bytes), 2×2 (16); the 1×1 level does not fit
  EXPECT_TRUE(log.Contains("Texture data is smaller than its mip levels"));
  Device().DeleteTexture(texture);
}

TEST_F(Textures, ThreeDimensionalTexturesAreRefused) {
  LogCapture log;
  Device().UploadTexture3D(Device().CreateTextureID(), nullptr, 0, 2, 2, 2, kRGBA32, 1, 0);
  EXPECT_TRUE(log.Contains("3D textures are not supported by OpenGLES!"));
}

TEST_F(Textures, ReadbackConvertsAndClipsToTheImage) {
  ClearBackBuffer(1, 0.5f, 0, 1);
  Image image(8, 8, 3);                                          // RGB24
  EXPECT_TRUE(Device().ReadbackImage(image, 0, 0, 4, 4, 6, 6));  // clipped to 2×2
  const uint8_t* lastPixel = image.GetRowPtr(7) + size_t{7} * 3;
  EXPECT_EQ(lastPixel[0], 255);
  EXPECT_EQ(lastPixel[1], 128);
  EXPECT_FALSE(Device().ReadbackImage(image, 0, 0, 4, 4, 8, 0));
  EXPECT_FALSE(Device().ReadbackImage(image, 0, 0, 4, 4, -1, 0));
  Image compressed(4, 4, kDXT5);
  EXPECT_FALSE(Device().ReadbackImage(compressed, 0, 0, 4, 4, 0, 0));
  std::vector<uint8_t> rgba(size_t{4} * 4 * 4);
  EXPECT_TRUE(Device().CaptureScreenshot(0, 0, 4, 4, rgba.data()));
  EXPECT_EQ(rgba[0], 255);
}

}  // namespace
