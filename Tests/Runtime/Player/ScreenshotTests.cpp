// Screenshots of a real OpenGL ES back buffer at the player's present, written as PNG files by the writer
// thread and read back with libpng.
#include "Runtime/Player/Screenshot.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/GLES/RenderingBridge.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/ModuleRegistry.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Scripting/Runtime/String.h"
#include "Runtime/Scripting/Scripting.h"
#include "ScriptingApi/Core/Application.h"
#include "Tests/Support/GLTestDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

namespace {

struct PNGPixels {
  bool read = false;
  int width = 0;
  int height = 0;
  bool storedWithAlpha = true;
  std::vector<uint8_t> rgb;  // top row first
};

PNGPixels ReadPNG(const std::string& path) {
  PNGPixels pixels;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return pixels;
  pixels.storedWithAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_RGB;
  pixels.width = static_cast<int>(image.width);
  pixels.height = static_cast<int>(image.height);
  pixels.rgb.resize(PNG_IMAGE_SIZE(image));
  pixels.read = png_image_finish_read(&image, nullptr, pixels.rgb.data(), 0, nullptr) != 0;
  return pixels;
}

uint8_t Red(const PNGPixels& pixels, int x, int topRow) {
  return pixels.rgb[(static_cast<size_t>(topRow) * pixels.width + x) * 3];
}

// Each render of the screen clears it to a red level that counts the renders: 10, 20, 30, ...
int g_Renders = 0;
void ClearToCountingRed() {
  ++g_Renders;
  const float color[4] = {static_cast<float>(g_Renders * 10) / 255.0f, 0.5f, 0.0f, 1.0f};
  GetGfxDevice().Clear(kClearColor, color, 1.0f, 0);
}

// On the shared OpenGL ES 2 test device in place of the player's own device, which comes back after.
class Screenshot : public GLES20DeviceTest {
 protected:
  void SetUp() override {
    m_PlayerDevice = &GetGfxDevice();
    GLES20DeviceTest::SetUp();
    g_Renders = 0;
    GetModuleFrameHooks().hooks[ModuleFrameHooks::kCanvasDrawOverlays] = &ClearToCountingRed;
  }
  void TearDown() override {
    GetModuleFrameHooks().hooks[ModuleFrameHooks::kCanvasDrawOverlays] = nullptr;
    GetRenderManager().SetWindowRect({0, 0, 0, 0});
    GLES20DeviceTest::TearDown();
    SetGfxDevice(m_PlayerDevice);
  }
  // Renders and presents one frame with the window rectangle, then waits for the writer.
  static void PresentFrame(float width, float height) {
    GetRenderManager().SetWindowRect({0, 0, width, height});
    PlayerRenderFrame(true);
    WaitForScreenshotWriter();
  }
  GfxDevice* m_PlayerDevice = nullptr;
  TempFolder m_Folder;
};

TEST_F(Screenshot, IsTakenAtThePresentAndWrittenAsRGB) {
  RequestScreenshotAtPath(m_Folder / "shot.png", 1);
  EXPECT_TRUE(IsScreenshotPending());
  PresentFrame(8, 6);
  EXPECT_FALSE(IsScreenshotPending());
  const PNGPixels pixels = ReadPNG(m_Folder / "shot.png");
  ASSERT_TRUE(pixels.read);
  EXPECT_EQ(pixels.width, 8);
  EXPECT_EQ(pixels.height, 6);
  EXPECT_FALSE(pixels.storedWithAlpha);
  EXPECT_EQ(Red(pixels, 0, 0), 10);
  EXPECT_EQ(Red(pixels, 7, 5), 10);
}

TEST_F(Screenshot, SuperSizeInterleavesOneRenderPerSubPixel) {
  RequestScreenshotAtPath(m_Folder / "big.png", 2);
  PresentFrame(3, 2);
  const PNGPixels pixels = ReadPNG(m_Folder / "big.png");
  ASSERT_TRUE(pixels.read);
  ASSERT_EQ(pixels.width, 6);
  ASSERT_EQ(pixels.height, 4);
  // The frame's own render is the first; tile (column c, row r) is render 2 + 2r + c, rows counted from the
  // bottom, and fills every second pixel from (c, r).
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      const int bottomRow = pixels.height - 1 - y;
      EXPECT_EQ(Red(pixels, x, y), (2 + 2 * (bottomRow % 2) + x % 2) * 10) << x << "," << y;
    }
  }
}

TEST_F(Screenshot, SuperSizeIsClampedTo16) {
  RequestScreenshotAtPath(m_Folder / "huge.png", 20);
  PresentFrame(2, 1);
  const PNGPixels pixels = ReadPNG(m_Folder / "huge.png");
  EXPECT_EQ(pixels.width, 32);
  EXPECT_EQ(pixels.height, 16);
}

TEST_F(Screenshot, ALaterRequestReplacesTheEarlierOne) {
  RequestScreenshotAtPath(m_Folder / "first.png", 0);
  RequestScreenshotAtPath(m_Folder / "second.png", -3);
  PresentFrame(4, 4);
  EXPECT_FALSE(ReadPNG(m_Folder / "first.png").read);
  EXPECT_EQ(ReadPNG(m_Folder / "second.png").width, 4);
}

TEST_F(Screenshot, ScriptsAskThroughTheApplicationForAFileInTheDocumentsFolder) {
  setenv("XDG_DATA_HOME", m_Folder.Path().c_str(), 1);
  mkdir((m_Folder / "Orvex").c_str(), 0700);
  OrvexEngine::Application::CaptureScreenshot(Scripting::StringNew("script.png").Get(), 2);
  PresentFrame(2, 2);
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(ReadPNG(m_Folder / "Orvex/script.png").width, 4);
}

TEST_F(Screenshot, FailuresAreReportedAndClearTheRequest) {
  struct Case {
    const char* name;
    std::string path;
    float width;
    const char* message;
  };
  const Case cases[] = {
      {"nothing to read", m_Folder / "empty.png", 0, "Failed to capture screen shot"},
      {"no such folder", m_Folder / "missing/shot.png", 4, "Failed to store screen shot"},
  };
  for (const Case& test : cases) {
    LogCapture log;
    RequestScreenshotAtPath(test.path, 1);
    PresentFrame(test.width, 4);
    EXPECT_TRUE(log.Contains(test.message)) << test.name << ": " << log.Text();
    EXPECT_FALSE(IsScreenshotPending()) << test.name;
    EXPECT_FALSE(ReadPNG(test.path).read) << test.name;
  }
}

}  // namespace
