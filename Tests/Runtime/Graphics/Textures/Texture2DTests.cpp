#include <gtest/gtest.h>
#include "Runtime/GfxDevice/OpenGLESCommon/GLIncludes.h"

#include <vector>

#include "Platform/GLES/RenderingBridge.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Memory/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormats.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/SerializedCopy.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLDrawing.h"
#include "Tests/Support/GLTestDevice.h"
#include "Tests/Support/LogCapture.h"

namespace {

class Texture2DTest : public GLES20DeviceTest {
 protected:
  void TearDown() override {
    for (Texture2D* texture : m_Made)
      Object::DestroySingleObject(texture);
    GLES20DeviceTest::TearDown();
  }

  Texture2D* Make(int width, int height, int format, bool mipMap) {
    auto* texture =
        static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    m_Made.push_back(texture);
    EXPECT_TRUE(texture->InitTexture(width, height, format, mipMap ? Texture2D::kMipMapFlag : 0, 1));
    return texture;
  }

  // How many level-0 images were handed to GL (one per created device texture).
  static int UploadedTextures(const GLCallRecorder& recorder) {
    int count = 0;
    for (const GLCallRecorder::Call& call : recorder.Calls()) {
      if ((call.name == "TexImage2D" || call.name == "CompressedTexImage2D") && call.args.size() > 1 &&
          call.args[1] == 0)
        ++count;
    }
    return count;
  }

  std::vector<Texture2D*> m_Made;
};

TEST_F(Texture2DTest, CreationChecksSizesAndFillsWithCD) {
  Texture2D* texture = Make(10000, 1, kTexFormatAlpha8, false);
  EXPECT_EQ(texture->GetDataWidth(), 10000);
  for (int width : {10001, -1}) {
    LogCapture log;
    EXPECT_FALSE(texture->InitTexture(width, 4, kTexFormatRGBA32, 0, 1));
    EXPECT_TRUE(log.Contains("Texture has out of range width / height"));
  }
  LogCapture log;
  EXPECT_FALSE(texture->InitTexture(4, 4, 15, 0, 1));
  EXPECT_TRUE(log.Contains("TextureFormat is invalid!"));

  Texture2D* fresh = Make(3, 2, kTexFormatRGBA32, false);
  std::vector<ColorRGBA32> pixels(6);
  ASSERT_TRUE(fresh->GetPixels32(0, pixels.data()));
  for (const ColorRGBA32& pixel : pixels)
    EXPECT_EQ(pixel, ColorRGBA32(0xCD, 0xCD, 0xCD, 0xCD));
}

TEST_F(Texture2DTest, UploadedPixelsAreSampled) {
  Texture2D* texture = Make(4, 4, kTexFormatRGBA32, true);
  ImageReference level;
  ASSERT_TRUE(texture->GetImageReference(&level, 0, 0));
  level.ClearImage(ColorRGBA32(10, 200, 30, 255), ImageReference::kClearColor | ImageReference::kClearAlpha);
  texture->SetFilterMode(0);
  texture->Apply(true, false);
  EXPECT_TRUE(texture->IsUploaded());
  EXPECT_FALSE(texture->IsUnscaledUploaded());
  SetSingleTextureStage(Device(), texture->GetTextureID(), kCombineReplaceTexture, kCombineReplaceTexture);
  DrawFullScreenTriangle(Device(), 1, 1, 1, 1);
  EXPECT_EQ(ReadPixel(32, 32), (std::array<uint8_t, 4>{10, 200, 30, 255}));
}

TEST_F(Texture2DTest, NonPowerOfTwoSizesOnARestrictedDevice) {
  GetDeviceCaps().npot = 1;
  struct Case {
    bool mipMap;
    int usage;
    int deviceTextures;
    int glWidth;
    int glHeight;
    bool unscaledAnswered;
  };
  const Case cases[] = {
      {true, 0, 2, 128, 64, true},    // scaled for sampling plus padded unscaled
      {false, 0, 1, 100, 60, false},  // usable as it is without mips
      {true, Texture2D::kPaddedUsage, 1, 128, 64, false},
  };
  for (const Case& c : cases) {
    Texture2D* texture = Make(100, 60, kTexFormatRGB24, c.mipMap);
    texture->SetUsageMode(c.usage);
    GLCallRecorder recorder;
    texture->UpdateImageData();
    EXPECT_EQ(UploadedTextures(recorder), c.deviceTextures) << c.mipMap << " " << c.usage;
    EXPECT_EQ(texture->GetGLWidth(), c.glWidth);
    EXPECT_EQ(texture->GetGLHeight(), c.glHeight);
    EXPECT_EQ(texture->IsUnscaledUploaded(), c.unscaledAnswered);
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0f / static_cast<float>(c.glWidth));
    EXPECT_EQ(texture->GetSettings().m_WrapMode, c.mipMap ? 0 : 1);
  }
}

TEST_F(Texture2DTest, NoLongerReadableTexturesDropTheirPixelsForGood) {
  Texture2D* texture = Make(8, 8, kTexFormatRGBA32, false);
  texture->Apply(false, true);
  EXPECT_EQ(texture->GetRawImageData(), nullptr);
  EXPECT_EQ(texture->GetCompleteImageSize(), 0);
  GLCallRecorder recorder;
  texture->UnloadFromGfxDevice(false);
  texture->UploadToGfxDevice();
  EXPECT_TRUE(recorder.Calls().empty());
  EXPECT_TRUE(texture->IsUploaded());
}

TEST_F(Texture2DTest, GetPixels32WritesExactlyTheLevel) {
  Texture2D* pvrtc = Make(64, 64, kTexFormatPVRTC_RGB4, true);
  std::vector<ColorRGBA32> out(5, ColorRGBA32(1, 2, 3, 4));
  ASSERT_TRUE(pvrtc->GetPixels32(5, out.data()));
  EXPECT_EQ(out[4], ColorRGBA32(1, 2, 3, 4));
  EXPECT_NE(out[0], ColorRGBA32(1, 2, 3, 4));

  // No software decoder for DXT: nothing is written and the answer says so.
  Texture2D* dxt = Make(8, 8, kTexFormatDXT1, false);
  std::vector<ColorRGBA32> untouched(64, ColorRGBA32(1, 2, 3, 4));
  EXPECT_FALSE(dxt->GetPixels32(0, untouched.data()));
  EXPECT_EQ(untouched[0], ColorRGBA32(1, 2, 3, 4));
}

bool g_SawLockedBatch = false;
void RecordBatchLock(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) {
  g_SawLockedBatch = Texture2D::IsUploadingLockedBatch();
}

TEST_F(Texture2DTest, LargePendingBatchesUploadUnderTheQueueLock) {
  struct Case {
    int extraBytes;
    bool locked;
  };
  for (Case c : {Case{0, false}, Case{1, true}}) {
    // Two 256 × 256 RGBA32 images are 524288 bytes; one Alpha8 pixel more passes the limit.
    std::vector<Texture2D*> batch{Make(256, 256, kTexFormatRGBA32, false),
                                  Make(256, 256, kTexFormatRGBA32, false)};
    if (c.extraBytes > 0) batch.push_back(Make(c.extraBytes, 1, kTexFormatAlpha8, false));
    for (Texture2D* texture : batch)
      texture->AwakeFromLoadThreaded();
    GLCallRecorder recorder;
    recorder.Forward().TexImage2D = &RecordBatchLock;
    g_SawLockedBatch = !c.locked;
    Texture2D::ProcessPendingUploads();
    EXPECT_EQ(g_SawLockedBatch, c.locked) << c.extraBytes;
    for (Texture2D* texture : batch)
      EXPECT_TRUE(texture->IsUploaded());
  }
  EXPECT_FALSE(Texture2D::IsUploadingLockedBatch());
}

TEST_F(Texture2DTest, SerializedFormRoundTripsByteExact) {
  Texture2D* source = Make(5, 3, kTexFormatRGB24, true);
  for (int i = 0; i < source->GetCompleteImageSize(); ++i)
    source->GetRawImageData()[i] = static_cast<uint8_t>(i * 7);
  source->GetSettings().m_WrapMode = 1;
  DynamicArray<uint8_t> bytes(kMemTempAlloc);
  WriteObjectToVector(*source, bytes);

  Texture2D* copy = Make(1, 1, kTexFormatAlpha8, false);
  ReadObjectFromVector(*copy, bytes);
  ASSERT_NE(copy->GetRawImageData(), nullptr);
  EXPECT_EQ(copy->GetDataWidth(), 5);
  EXPECT_EQ(copy->GetTextureFormat(), kTexFormatRGB24);
  EXPECT_EQ(copy->GetSettings().m_WrapMode, 1);
  EXPECT_EQ(std::memcmp(copy->GetRawImageData(), source->GetRawImageData(), source->GetCompleteImageSize()),
            0);
  DynamicArray<uint8_t> again(kMemTempAlloc);
  WriteObjectToVector(*copy, again);
  ASSERT_EQ(again.size(), bytes.size());
  EXPECT_EQ(std::memcmp(again.data(), bytes.data(), bytes.size()), 0);
}

TEST_F(Texture2DTest, StoredSizesBeyondTheStoredBytesLeaveNoData) {
  Texture2D* source = Make(4, 4, kTexFormatRGBA32, false);
  DynamicArray<uint8_t> bytes(kMemTempAlloc);
  WriteObjectToVector(*source, bytes);
  // The width is the first field after the name: claim a wider image than the 64 bytes stored.
  const size_t nameBytes = 4 + ((std::strlen(source->GetName()) + 3) & ~size_t{3});
  const int32_t wider = 8;
  std::memcpy(bytes.data() + nameBytes, &wider, sizeof(wider));

  Texture2D* copy = Make(1, 1, kTexFormatAlpha8, false);
  ReadObjectFromVector(*copy, bytes);
  EXPECT_EQ(copy->GetDataWidth(), 8);
  EXPECT_EQ(copy->GetRawImageData(), nullptr);
  std::vector<ColorRGBA32> out(64);
  EXPECT_FALSE(copy->GetPixels32(0, out.data()));
  LogCapture log;
  copy->UploadTexture(false);
  EXPECT_TRUE(log.Contains("No Texture memory available to upload"));
}

TEST_F(Texture2DTest, EncodesReadableUncompressedImages) {
  Texture2D* texture = Make(4, 2, kTexFormatRGBA32, false);
  std::vector<uint8_t> png, jpg;
  ASSERT_TRUE(texture->EncodeToPNG(png));
  EXPECT_EQ(png[1], 'P');
  ASSERT_TRUE(texture->EncodeToJPG(jpg, 75));
  EXPECT_EQ(jpg[0], 0xFF);

  Texture2D* compressed = Make(4, 4, kTexFormatETC2_RGB, false);
  LogCapture log;
  EXPECT_FALSE(compressed->EncodeToPNG(png));
  EXPECT_TRUE(log.Contains("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"));
}

}  // namespace

namespace {

class Texture2DPixelTest : public Texture2DTest {};

TEST_F(Texture2DPixelTest, PixelsRoundTripPerLevelWithTheWrapMode) {
  Texture2D* texture = Make(4, 4, kTexFormatRGBA32, true);
  const std::vector<ColorRGBAf> colors(4, ColorRGBAf(1, 0, 0, 1));
  texture->SetPixels(0, 0, 2, 2, 4, colors.data(), 1, 0);
  std::vector<ColorRGBAf> level(4);
  ASSERT_TRUE(texture->GetPixels(0, 0, 2, 2, 1, level.data(), 0));
  EXPECT_EQ(level, colors);
  EXPECT_NE(texture->GetPixel(0, 0, 0), colors[0]);  // level 0 untouched

  texture->SetPixel(0, 3, 0, ColorRGBAf(0, 1, 0, 1));
  texture->SetWrapMode(0);
  EXPECT_EQ(texture->GetPixel(0, -1, 0), ColorRGBAf(0, 1, 0, 1));
  texture->SetWrapMode(1);
  EXPECT_EQ(texture->GetPixel(0, 9, 0), ColorRGBAf(0, 1, 0, 1));
  EXPECT_EQ(texture->GetPixelBilinear(0, 0.75f, 0), ColorRGBAf(0, 1, 0, 1));

  EXPECT_TRUE(texture->GetPixels(0, 0, 0, 2, 7, level.data(), 0));  // empty: nothing read, no level check
  LogCapture log;
  EXPECT_FALSE(texture->GetPixels(0, 0, 1, 1, 3, level.data(), 0));
  texture->SetPixels(0, 0, 1, 1, 1, colors.data(), -1, 0);
  EXPECT_TRUE(log.Contains("Invalid mip level"));
}

TEST_F(Texture2DPixelTest, RefusedAccessLogsAndAnswersWhite) {
  Texture2D* texture = Make(2, 2, kTexFormatRGBA32, false);
  texture->SetName("grass");
  const ColorRGBAf white(1, 1, 1, 1);
  {
    LogCapture log;
    EXPECT_EQ(texture->GetPixel(1, 0, 0), white);
    EXPECT_EQ(texture->GetPixelBilinear(-1, 0, 0), white);
    texture->SetPixel(1, 0, 0, ColorRGBAf(0, 0, 0, 0));
    EXPECT_TRUE(log.Contains("GetPixel called on an undefined image (valid values are 0 - 0"));
    EXPECT_TRUE(log.Contains("GetPixelBilinear called on an undefined image (valid values are 0 - 0"));
    EXPECT_TRUE(log.Contains("SetPixel called on an undefined image (valid values are 0 - 0"));
  }
  texture->Apply(false, true);  // drops the memory copy
  LogCapture log;
  ColorRGBAf out;
  EXPECT_FALSE(texture->GetPixels(0, 0, 1, 1, 0, &out, 0));
  EXPECT_TRUE(log.Contains("Texture 'grass' is not readable, the texture memory can not be accessed"));
}

TEST_F(Texture2DPixelTest, ReadPixelsCopiesTheClippedRenderTarget) {
  Texture2D* texture = Make(64, 2, kTexFormatARGB32, false);
  ClearBackBuffer(0, 1, 0, 1);
  {
    LogCapture log;
    texture->ReadPixels(0, -10, 0, 50, 1, 0, 1, false, false);
    EXPECT_TRUE(log.Contains("while not inside drawing frame."));  // reported, then read anyway
  }
  EXPECT_EQ(texture->GetPixel(0, 0, 1), ColorRGBAf(0, 1, 0, 1));
  EXPECT_EQ(texture->GetPixel(0, 39, 1), ColorRGBAf(0, 1, 0, 1));
  EXPECT_NE(texture->GetPixel(0, 40, 1), ColorRGBAf(0, 1, 0, 1));  // 40 pixels, not 50
  EXPECT_NE(texture->GetPixel(0, 0, 0), ColorRGBAf(0, 1, 0, 1));

  // From the back buffer, coordinates start at the window's corner.
  const float red[4] = {1, 0, 0, 1};
  Device().SetScissorRect(8, 0, kTestDisplaySize - 8, kTestDisplaySize);
  Device().Clear(kClearColor, red, 1.0f, 0);
  Device().DisableScissor();
  GetRenderManager().SetWindowRect({8, 0, kTestDisplaySize - 8, kTestDisplaySize});
  texture->ReadPixels(0, 0, 0, 4, 1, 0, 0, false, false);
  GetRenderManager().SetWindowRect({0, 0, kTestDisplaySize, kTestDisplaySize});
  EXPECT_EQ(texture->GetPixel(0, 0, 0), ColorRGBAf(1, 0, 0, 1));

  struct Case {
    int format, destX, width, image;
    const char* message;
  };
  const Case cases[] = {
      {kTexFormatARGB32, 64, 1, 0, "Trying to read pixels out of bounds"},
      {kTexFormatARGB32, 0, -1, 0, "Negative read pixels rectangle width|height"},
      {kTexFormatARGB32, 0, 1, 1, "ReadPixels called on undefined image 1 (valid values are 0 - 0"},
      {kTexFormatRGBA32, 0, 1, 0, "Unsupported image format - the texture needs to be ARGB32 or RGB24"},
  };
  for (const Case& c : cases) {
    Texture2D* target = Make(64, 2, c.format, false);
    LogCapture log;
    target->ReadPixels(c.image, 0, 0, c.width, 1, c.destX, 0, false, false);
    EXPECT_TRUE(log.Contains(c.message)) << c.message;
    EXPECT_NE(target->GetPixel(0, 0, 0), ColorRGBAf(0, 1, 0, 1)) << c.message;
  }
}

}  // namespace
