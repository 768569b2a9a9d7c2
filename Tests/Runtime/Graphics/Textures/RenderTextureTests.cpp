#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Platform/GLES/RenderingBridge.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/Graphics/GraphicsResources.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Objects/ClassList.h"
#include "Runtime/Objects/SerializedCopy.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLTestDevice.h"
#include "Tests/Support/LogCapture.h"

namespace {

class RenderTextureTest : public GLES20DeviceTest {
 protected:
  void SetUp() override {
    GLES20DeviceTest::SetUp();
    GetRenderManager().SetWindowRect({0, 0, kTestDisplaySize, kTestDisplaySize});
  }
  void TearDown() override {
    RenderTexture::SetActive(nullptr);
    for (RenderTexture* texture : m_Made)
      Object::DestroySingleObject(texture);
    GLES20DeviceTest::TearDown();
  }

  RenderTexture* Make(int width, int height, int depthFormat = RenderTexture::kDepth24) {
    auto* texture = static_cast<RenderTexture*>(
        Object::Produce(ClassID::RenderTexture, 0, kMemTexture, kCreateObjectDefault));
    m_Made.push_back(texture);
    texture->Reset();
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetDepthFormat(depthFormat);
    texture->AwakeFromLoad(kAwakeCreatedOrCloned);
    return texture;
  }

  std::array<int, 4> Viewport() {
    std::array<int, 4> viewport{};
    Device().GetViewport(viewport.data());
    return viewport;
  }

  void ClearTarget(float r, float g, float b) {
    const float color[4] = {r, g, b, 1.0f};
    Device().Clear(kClearColor | kClearDepth, color, 1.0f, 0);
  }

  std::vector<RenderTexture*> m_Made;
};

TEST_F(RenderTextureTest, RendersIntoTheTextureAndBackToTheWindow) {
  ClearBackBuffer(0, 0, 1, 1);
  RenderTexture* texture = Make(32, 16);
  EXPECT_FALSE(texture->HasSurfaces());
  const int64_t bytesBefore = Device().GetRenderTextureBytes();

  EXPECT_TRUE(RenderTexture::SetActive(texture));
  EXPECT_TRUE(texture->HasSurfaces());
  EXPECT_EQ(RenderTexture::GetActive(), texture);
  EXPECT_EQ(Viewport(), (std::array<int, 4>{0, 0, 32, 16}));
  EXPECT_EQ(Device().GetRenderTextureBytes() - bytesBefore, 32 * 16 * (4 + 4));
  ClearTarget(1, 0, 0);
  EXPECT_EQ(ReadPixel(31, 15), (std::array<uint8_t, 4>{255, 0, 0, 255}));

  // Binding the same texture again changes nothing and leaves the viewport alone.
  Device().SetViewport(1, 2, 3, 4);
  EXPECT_FALSE(RenderTexture::SetActive(texture));
  EXPECT_EQ(Viewport(), (std::array<int, 4>{1, 2, 3, 4}));

  EXPECT_TRUE(RenderTexture::SetActive(nullptr));
  EXPECT_EQ(RenderTexture::GetActive(), nullptr);
  EXPECT_EQ(Viewport(), (std::array<int, 4>{0, 0, kTestDisplaySize, kTestDisplaySize}));
  ClearTarget(0, 1, 0);
  EXPECT_EQ(ReadPixel(0, 0), (std::array<uint8_t, 4>{0, 255, 0, 255}));

  // The texture kept what was rendered into it.
  RenderTexture::SetActive(texture);
  Device().ApplyPendingRenderTarget();
  EXPECT_EQ(ReadPixel(0, 0), (std::array<uint8_t, 4>{255, 0, 0, 255}));
}

TEST_F(RenderTextureTest, CreationFitsTheDeviceOrReportsWhy) {
  GetDeviceCaps().maxRenderTextureSize = 256;
  struct Case {
    int width, height, dimension;
    bool created;
    int createdWidth, createdHeight;
    const char* message;
  };
  const Case cases[] = {
      {1024, 512, 2, true, 256, 128, nullptr},
      {300, 200, 2, false, 0, 0, "RenderTexture.Create failed: requested size is too large."},
      {256, 128, 4, false, 0, 0,
       "RenderTexture.Create failed: cube maps must be power of two and width must match"},
      {0, 16, 2, false, 0, 0, "RenderTexture.Create failed: width & height must be larger than 0"},
      {64, 64, 4, true, 64, 64, nullptr},
  };
  for (const Case& c : cases) {
    auto* texture = static_cast<RenderTexture*>(
        Object::Produce(ClassID::RenderTexture, 0, kMemTexture, kCreateObjectDefault));
    m_Made.push_back(texture);
    texture->SetWidth(c.width);
    texture->SetHeight(c.height);
    texture->SetDimension(c.dimension);
    LogCapture log;
    EXPECT_EQ(texture->Create(), c.created) << c.width << "x" << c.height;
    EXPECT_EQ(texture->HasSurfaces(), c.created);
    if (c.created) {
      EXPECT_EQ(texture->GetWidth(), c.createdWidth);
      EXPECT_EQ(texture->GetHeight(), c.createdHeight);
      EXPECT_TRUE(log.Empty()) << log.Text();
    } else {
      EXPECT_TRUE(log.Contains(c.message)) << log.Text();
    }
  }
}

TEST_F(RenderTextureTest, AwakeningSettlesTheSettings) {
  auto* cube = static_cast<RenderTexture*>(
      Object::Produce(ClassID::RenderTexture, 0, kMemTexture, kCreateObjectDefault));
  m_Made.push_back(cube);
  cube->SetWidth(256);
  cube->SetHeight(128);
  cube->SetDimension(4);
  cube->AwakeFromLoad(kAwakeCreatedOrCloned);
  EXPECT_EQ(cube->GetHeight(), 256);
  EXPECT_TRUE(cube->Create());

  RenderTexture* odd = Make(0, 100);
  odd->GetSettings().m_WrapMode = 0;
  odd->SetFormat(RenderTexture::kFormatARGBHalf);
  odd->AwakeFromLoad(kAwakeCreatedOrCloned);
  EXPECT_EQ(odd->GetWidth(), 1);
  EXPECT_EQ(odd->GetSettings().m_WrapMode, 1);  // not a power of two: repeat becomes clamp
  EXPECT_EQ(odd->GetSettings().m_FilterMode, 0);
  EXPECT_FLOAT_EQ(odd->GetTexelSizeY(), 1.0f / 100.0f);
}

TEST_F(RenderTextureTest, CreatedTexturesRefuseNewSettings) {
  RenderTexture* texture = Make(16, 16);
  texture->SetFormat(RenderTexture::kFormatDefault);
  EXPECT_EQ(texture->GetColorFormat(), Device().GetDefaultRTFormat());
  ASSERT_TRUE(texture->Create());

  struct Case {
    void (*change)(RenderTexture&);
    const char* message;
  };
  const Case cases[] = {
      {[](RenderTexture& t) { t.SetWidth(16); }, "Resizing of render texture that is loaded not supported!"},
      {[](RenderTexture& t) { t.SetDepthFormat(0); },
       "Setting depth of render texture that is loaded not supported!"},
      {[](RenderTexture& t) { t.SetFormat(4); },
       "Changing format of render texture that is loaded not supported!"},
      {[](RenderTexture& t) { t.SetDimension(4); },
       "Setting dimension of already created render texture is not supported!"},
      {[](RenderTexture& t) { t.SetAntiAliasing(2); },
       "Setting anti-aliasing of already created render texture is not supported!"},
      {[](RenderTexture& t) { t.SetAntiAliasing(3); }, "Invalid antiAliasing value (must be 1, 2, 4 or 8)"},
      {[](RenderTexture& t) { t.SetMipMap(true); },
       "Setting mipmap mode of render texture that is loaded not supported!"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    c.change(*texture);
    EXPECT_TRUE(log.Contains(c.message)) << c.message;
  }
  EXPECT_EQ(texture->GetAntiAliasing(), 1);
  EXPECT_EQ(texture->GetDepthFormat(), RenderTexture::kDepth24);

  LogCapture log;
  texture->SetAntiAliasing(1);
  texture->SetDimension(2);
  EXPECT_TRUE(log.Empty()) << log.Text();
}

TEST_F(RenderTextureTest, MipLevelsClampAndSizeTheViewport) {
  RenderTexture* plain = Make(256, 256);
  RenderTexture::SetActive(plain, 3);
  EXPECT_EQ(Viewport(), (std::array<int, 4>{0, 0, 256, 256}));

  RenderTexture* mipmapped = Make(256, 256);
  mipmapped->SetMipMap(true);
  ASSERT_TRUE(mipmapped->HasMipMap());
  RenderTexture::SetActive(mipmapped, 20);
  EXPECT_EQ(Viewport(), (std::array<int, 4>{0, 0, 1, 1}));
}

TEST_F(RenderTextureTest, ReleasingTheActiveTextureUnbindsIt) {
  RenderTexture* texture = Make(16, 16);
  RenderTexture::SetActive(texture);
  LogCapture log;
  texture->Release();
  EXPECT_TRUE(log.Contains("Releasing render texture that is set to be RenderTexture.active!"));
  EXPECT_EQ(RenderTexture::GetActive(), nullptr);
  EXPECT_FALSE(texture->HasSurfaces());
  EXPECT_EQ(Device().GetRenderTextureBytes(), 0);
}

TEST_F(RenderTextureTest, ReleaseAllDropsSurfacesThatComeBackOnUse) {
  RenderTexture* first = Make(16, 16);
  RenderTexture* second = Make(8, 8);
  ASSERT_TRUE(first->Create());
  RenderTexture::SetActive(second);
  LogCapture log;
  ReleaseAllRenderTextures();
  EXPECT_TRUE(log.Empty()) << log.Text();
  EXPECT_FALSE(first->HasSurfaces());
  EXPECT_FALSE(second->HasSurfaces());
  EXPECT_EQ(RenderTexture::GetActive(), nullptr);

  EXPECT_TRUE(RenderTexture::SetActive(first));
  ClearTarget(0, 0, 1);
  EXPECT_EQ(ReadPixel(15, 15), (std::array<uint8_t, 4>{0, 0, 255, 255}));
}

TEST_F(RenderTextureTest, GrabCopiesTheClippedRectangle) {
  ClearBackBuffer(1, 1, 0, 1);
  RenderTexture* texture = Make(64, 64);
  const int grabs = Device().GetGrabCount();
  GLCallRecorder recorder;
  texture->GrabPixels(-10, -10, 100, 100);
  ASSERT_EQ(recorder.Count("CopyTexSubImage2D"), 1);
  for (const GLCallRecorder::Call& call : recorder.Calls())
    if (call.name == "CopyTexSubImage2D")
      EXPECT_EQ(std::vector<int64_t>(call.args.begin() + 4, call.args.end()),
                (std::vector<int64_t>{0, 0, 64, 64}));
  EXPECT_EQ(Device().GetGrabCount(), grabs + 1);

  RenderTexture::SetActive(texture);
  Device().ApplyPendingRenderTarget();
  EXPECT_EQ(ReadPixel(63, 63), (std::array<uint8_t, 4>{255, 255, 0, 255}));
}

TEST_F(RenderTextureTest, DepthTexturesGetADepthBufferAndNoColourBytes) {
  if (!GetDeviceCaps().hasNativeDepthTexture) GTEST_SKIP() << "the driver has no depth textures";
  RenderTexture* texture = Make(32, 32, RenderTexture::kDepthNone);
  texture->SetFormat(RenderTexture::kFormatDepth);
  LogCapture log;
  ASSERT_TRUE(texture->Create());
  EXPECT_TRUE(log.Contains("requested without a depth buffer. Changing to a 16 bit depth buffer."));
  EXPECT_EQ(texture->GetDepthFormat(), RenderTexture::kDepth16);
  EXPECT_EQ(texture->GetRuntimeMemorySize(), 32 * 32 * 2);
  EXPECT_EQ(texture->GetSettings().m_Aniso, 0);
}

TEST_F(RenderTextureTest, MemoryEstimate) {
  struct Case {
    int width, height, depth, format, depthFormat, dimension;
    bool mipMap;
    int64_t bytes;
  };
  const Case cases[] = {
      {256, 256, 1, 0, 2, 2, false, 524288},
      {16, 16, 1, 0, 0, 4, false, 16 * 16 * 4 * 6},
      {16, 16, 4, 11, 1, 3, false, 16 * 16 * 16 * 4 + 16 * 16 * 2},
      {16, 16, 1, 0, 0, 2, true, 1024 + 1024 / 3},
      {16, 16, 1, 99, 7, 2, false, 0},  // unknown formats count nothing
  };
  for (const Case& c : cases)
    EXPECT_EQ(EstimateRenderTextureMemory(c.width, c.height, c.depth, c.format, c.depthFormat, c.dimension,
                                          c.mipMap),
              c.bytes)
        << c.format;
}

TEST_F(RenderTextureTest, StoredFormKeepsTheSettings) {
  RenderTexture* source = Make(64, 32, RenderTexture::kDepth16);
  source->SetAntiAliasing(4);
  source->SetFormat(4);
  source->GetSettings().m_FilterMode = 2;
  RenderTexture* copy = Make(8, 8);
  CopySerialized(*source, *copy);
  EXPECT_EQ(copy->GetWidth(), 64);
  EXPECT_EQ(copy->GetHeight(), 32);
  EXPECT_EQ(copy->GetAntiAliasing(), 4);
  EXPECT_EQ(copy->GetDepthFormat(), RenderTexture::kDepth16);
  EXPECT_EQ(copy->GetColorFormat(), 4);
  EXPECT_EQ(copy->GetSettings().m_FilterMode, 2);
}

}  // namespace
