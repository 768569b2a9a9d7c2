// OpenGL ES 3 texture uploads on Mesa: sized formats and sRGB twins, level skipping, CPU conversion and
// decompression with their warnings, volume textures, and data shorter than its levels.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/OpenGLES3/RenderSurfaceGLES30.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Runtime/Graphics/ImageOperations.h"
#include "Runtime/Graphics/TextureFormats.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLES3TestDevice.h"
#include "Tests/Support/LogCapture.h"

namespace {

using GLES30Textures = GLES30DeviceTest;

constexpr int kASTC4x4 = 48;

// The bytes of every level of a texture of the format, zero-filled.
std::vector<uint8_t> LevelData(int width, int height, int format, int levels) {
  return std::vector<uint8_t>(static_cast<size_t>(CalculateImageMipMapSize(width, height, format, levels)),
                              0);
}

// The (level, width, height, internal format) of each TexImage2D / CompressedTexImage2D call.
std::vector<std::array<int64_t, 4>> Uploads(const GLCallRecorder& recorder) {
  std::vector<std::array<int64_t, 4>> uploads;
  for (const GLCallRecorder::Call& call : recorder.Calls())
    if (call.name == "TexImage2D" || call.name == "CompressedTexImage2D")
      uploads.push_back({call.args[1], call.args[3], call.args[4], call.args[2]});
  return uploads;
}

TEST_F(GLES30Textures, SkippedLevelsStartTheUploadAtTheSmallerSize) {
  const std::vector<uint8_t> data = LevelData(256, 64, kTexFormatRGBA32, 9);
  GLCallRecorder recorder;
  Device().UploadTexture2D(Device().CreateTextureID(), TextureDimension::Dim2D, data.data(),
                           static_cast<int>(data.size()), 256, 64, kTexFormatRGBA32, 9, 0, 2, 0, 0);
  const auto uploads = Uploads(recorder);
  ASSERT_EQ(uploads.size(), 7u);
  EXPECT_EQ(uploads[0], (std::array<int64_t, 4>{0, 64, 16, GL_RGBA8}));
  EXPECT_EQ(uploads[6], (std::array<int64_t, 4>{6, 1, 1, GL_RGBA8}));
  EXPECT_EQ(recorder.Count("TexParameteri", GL_TEXTURE_2D), 1);  // GL_TEXTURE_MAX_LEVEL = 6
}

TEST_F(GLES30Textures, InternalFormatsFollowTheTableAndTheColourSpace) {
  struct Case {
    int format, colorSpace;
    GLenum internal;
    const char* warning;
  };
  const Case cases[] = {
      {kTexFormatRGBA32, 1, GL_SRGB8_ALPHA8, nullptr},
      {kTexFormatRGB565, 1, GL_RGB565, nullptr},
      {kTexFormatARGB32, 0, GL_RGBA8, "WARNING: no native support for texture format 5, converting to 4!"},
      {kTexFormatRGB24, 2, GL_SRGB8, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const std::vector<uint8_t> data = LevelData(4, 4, c.format, 1);
    LogCapture log;
    GLCallRecorder recorder;
    Device().UploadTexture2D(Device().CreateTextureID(), TextureDimension::Dim2D, data.data(),
                             static_cast<int>(data.size()), 4, 4, c.format, 1, 0, 0, 0, c.colorSpace);
    ASSERT_EQ(Uploads(recorder).size(), 1u);
    EXPECT_EQ(Uploads(recorder)[0][3], static_cast<int64_t>(c.internal));
    if (c.warning != nullptr) {
      EXPECT_TRUE(log.Contains(c.warning));
    }
  }
}

TEST_F(GLES30Textures, CompressedFormatsWithoutDriverSupportAreDecompressed) {
  GetDeviceCaps().supportsTextureFormat[kTexFormatDXT5] = false;
  GetDeviceCaps().supportsTextureFormat[kASTC4x4] = false;
  struct Case {
    int format;
    const char* family;
  };
  for (const Case& c : {Case{kTexFormatDXT5, "DXT"}, Case{kASTC4x4, "UNKNOWN"}}) {
    SCOPED_TRACE(c.family);
    const std::vector<uint8_t> data = LevelData(8, 8, c.format, 2);
    LogCapture log;
    GLCallRecorder recorder;
    Device().UploadTexture2D(Device().CreateTextureID(), TextureDimension::Dim2D, data.data(),
                             static_cast<int>(data.size()), 8, 8, c.format, 2, 0, 0, 0, 0);
    EXPECT_TRUE(log.Contains(std::string("WARNING: ") + c.family +
                             " compressed texture format not supported, decompressing!"));
    EXPECT_EQ(recorder.Count("CompressedTexImage2D"), 0);
    ASSERT_EQ(Uploads(recorder).size(), 2u);
    EXPECT_EQ(Uploads(recorder)[1], (std::array<int64_t, 4>{1, 4, 4, GL_RGBA8}));
  }
}

TEST_F(GLES30Textures, AnOddLevelIsDecodedIntoAPaddedBufferAndSentAtItsOwnSize) {
  GetDeviceCaps().supportsTextureFormat[kTexFormatPVRTC_RGB4] = false;
  // PVRTC 4 bpp blocks (modulation word 0, then colour B << 16 | colour A), both colours opaque red.
  std::vector<uint8_t> data = LevelData(3, 5, kTexFormatPVRTC_RGB4, 1);
  for (size_t block = 0; block < data.size(); block += 8) {
    data[block + 5] = data[block + 7] = 0xFC;
  }
  GLCallRecorder recorder;
  const GfxTextureId texture = Device().CreateTextureID();
  Device().UploadTexture2D(texture, TextureDimension::Dim2D, data.data(), static_cast<int>(data.size()), 3, 5,
                           kTexFormatPVRTC_RGB4, 1, 0, 0, 0, 0);
  EXPECT_EQ(Uploads(recorder)[0], (std::array<int64_t, 4>{0, 3, 5, GL_RGBA8}));
  EXPECT_EQ(recorder.Count("PixelStorei", GL_UNPACK_ROW_LENGTH), 2);  // 4-pixel rows, then back to 0
  // Read back through a framebuffer around the texture: the last row and column decoded as red.
  RenderTexture2DGLES30 surface(texture, GL_RGBA8, 3, 5, true);
  FramebufferSetup setup;
  setup.colorCount = 1;
  setup.colors[0] = &surface;
  gGL.BindFramebuffer(GL_FRAMEBUFFER, Device().GetFramebufferCache().FindOrCreate(setup)->name);
  gGL.ReadBuffer(GL_COLOR_ATTACHMENT0);
  EXPECT_EQ(ReadPixel(2, 4), (std::array<uint8_t, 4>{255, 0, 0, 255}));
  RebindActiveFramebuffer();
  Device().GetFramebufferCache().Purge(&surface);
}

TEST_F(GLES30Textures, VolumeTexturesUploadEveryLevelAndRefuseCompressedData) {
  const std::vector<uint8_t> data(static_cast<size_t>(8 * 4 * 2 + 4 * 2 * 1 + 2 * 1 * 1 + 1) * 4, 0);
  GLCallRecorder recorder;
  Device().UploadTexture3D(Device().CreateTextureID(), data.data(), static_cast<int>(data.size()), 8, 4, 2,
                           kTexFormatRGBA32, 4, 0);
  EXPECT_EQ(recorder.Count("TexImage3D"), 4);
  LogCapture log;
  Device().UploadTexture3D(Device().CreateTextureID(), data.data(), static_cast<int>(data.size()), 8, 4, 2,
                           kTexFormatDXT1, 1, 0);
  EXPECT_TRUE(log.Contains("Compressed 3D textures are not supported!"));
  EXPECT_EQ(recorder.Count("TexImage3D"), 4);
}

TEST_F(GLES30Textures, DataShorterThanItsLevelsStopsTheUpload) {
  const std::vector<uint8_t> data = LevelData(16, 16, kTexFormatRGBA32, 2);
  LogCapture log;
  GLCallRecorder recorder;
  Device().UploadTexture2D(Device().CreateTextureID(), TextureDimension::Dim2D, data.data(),
                           static_cast<int>(data.size()), 16, 16, kTexFormatRGBA32, 5, 0, 0, 0, 0);
  EXPECT_EQ(Uploads(recorder).size(), 2u);
  EXPECT_TRUE(log.Contains("Texture data is smaller than its mip levels"));
  Device().UploadTextureCube(Device().CreateTextureID(), data.data(), static_cast<int>(data.size()),
                             static_cast<int>(data.size()), 16, kTexFormatRGBA32, 2, 0, 0);
  EXPECT_EQ(Uploads(recorder).size(), 4u);  // one face only: the data holds no more
}

}  // namespace
