#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "Classes/Rendering/DisplayManager.h"
#include "Classes/Rendering/EngineSurfacesGLES.h"
#include "Classes/Rendering/GLESSurface.h"
#include "Platform/GLES/EGLContext.h"
#include "Platform/GLES/MainDisplay.h"
#include "Runtime/GfxDevice/OpenGLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Runtime/Graphics/Textures/LowerResBlitTexture.h"
#include "Tests/Support/GLES3TestDevice.h"

namespace {

using Pixel = std::array<uint8_t, 4>;

// The engine's OpenGL ES 3 device renders a display's frame through the shell's surfaces and bridge: a main
// screen of 32 × 16 points at scale 2 (a 64 × 32 drawable).
class DisplayDeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    m_Device = &GetTestGLES30Device();
    InitRenderingGLES();
    InstallBridgeEngineSurfacesGLES();
    DisplayManager::Initialize({&m_Screen});
  }
  void TearDown() override {
    DisplayManager::Shutdown();
    ReleaseLowerResBlitTexture();  // a scaled present makes it, as the player's shutdown would release it
    SetEngineSurfacesGLES(nullptr);
    MakeCurrentGLESContext(OrvexGetMainEAGLContext());
    m_Device->InvalidateState();
  }

  OrvexDisplaySurfaceGLES& Surface() { return *DisplayManager::Instance().mainDisplay()->surface(); }
  // Paints the left and right halves of the render framebuffer in two colours, as a frame would.
  void PaintHalves(int width, int height) {
    MakeCurrentGLESContext(Surface().context);
    gGL.BindFramebuffer(GL_FRAMEBUFFER, RenderFramebufferGLES(&Surface()));
    gGL.Enable(GL_SCISSOR_TEST);
    for (const int half : {0, 1}) {
      gGL.Scissor(half * width / 2, 0, width / 2, height);
      gGL.ClearColor(half == 0 ? 1.0f : 0.0f, 0.0f, half == 0 ? 0.0f : 1.0f, 1.0f);
      gGL.Clear(GL_COLOR_BUFFER_BIT);
    }
    gGL.Disable(GL_SCISSOR_TEST);
    m_Device->InvalidateState();
  }
  Pixel DrawablePixel(int x, int y) {
    MakeCurrentGLESContext(Surface().context);
    gGL.BindFramebuffer(GL_FRAMEBUFFER, 0);
    Pixel pixel{};
    gGL.ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
  }

  GfxDeviceGLES30* m_Device = nullptr;
  ShellScreen m_Screen{32.0f, 16.0f, 2.0f};
};

TEST_F(DisplayDeviceTest, EngineSurfacesCoverTheRenderBuffersAndOnlyATargetGetsASystemPair) {
  DisplayConnection& main = *DisplayManager::Instance().mainDisplay();
  main.recreateSurface({0, -1, -1, true, true, false});
  ASSERT_NE(Surface().renderColorBuffer, nullptr);
  EXPECT_EQ(Surface().renderColorBuffer->width, 64);
  EXPECT_EQ(Surface().systemColorBuffer, nullptr);
  main.recreateSurface({0, 128, 64, true, true, false});
  ASSERT_NE(Surface().systemColorBuffer, nullptr);
  ASSERT_NE(Surface().systemDepthBuffer, nullptr);
  EXPECT_EQ(Surface().renderColorBuffer->width, 128);
  EXPECT_EQ(Surface().systemColorBuffer->width, 64);
}

TEST_F(DisplayDeviceTest, ATwiceLargerTargetIsBlittedDownOntoTheDrawable) {
  DisplayManager& manager = DisplayManager::Instance();
  manager.mainDisplay()->recreateSurface({0, 128, 64, true, true, false});
  manager.prepareFrameRendering();
  PaintHalves(128, 64);
  manager.present();
  EXPECT_EQ(DrawablePixel(8, 16), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(DrawablePixel(56, 16), (Pixel{0, 0, 255, 255}));
}

TEST_F(DisplayDeviceTest, TheDeviceClearsTheBackBufferTheShellSet) {
  DisplayManager& manager = DisplayManager::Instance();
  manager.mainDisplay()->recreateSurface({4, -1, -1, true, true, false});
  manager.prepareFrameRendering();
  const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  m_Device->Clear(1, green, 1.0f, 0);
  manager.present();
  EXPECT_EQ(DrawablePixel(30, 20), (Pixel{0, 255, 0, 255}));
}

}  // namespace
