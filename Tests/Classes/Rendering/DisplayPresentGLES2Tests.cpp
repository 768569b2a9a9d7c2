#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "Classes/Rendering/DisplayManager.h"
#include "Classes/Rendering/GLESSurface.h"
#include "Platform/GLES/EGLContext.h"
#include "Platform/GLES/MainDisplay.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"

namespace {

using Pixel = std::array<uint8_t, 4>;

// A real OpenGL ES 2.0 process (Mesa's version override): no framebuffer blit, so the present draws the
// system buffer's pixels as a quad. A main screen of 24 × 12 pixels.
class DisplayPresentGLES2Test : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    SelectHeadlessRenderingAPI(2);
    SetHeadlessDisplaySize(16, 16);
    ASSERT_TRUE(TryInitEAGLContext(2));
    ASSERT_TRUE(MakeCurrentGLESContext(OrvexGetMainEAGLContext()));
    ASSERT_TRUE(ResolveGLCoreFunctions());
    ResolveGLESExtensionFunctions();
    InitRenderingGLES();
  }
  void SetUp() override {
    DisplayManager::Initialize({&m_Screen});
    DisplayManager::Instance().mainDisplay()->recreateSurface({0, -1, -1, true, true, false});
  }
  void TearDown() override {
    DisplayManager::Shutdown();
    MakeCurrentGLESContext(OrvexGetMainEAGLContext());
  }
  OrvexDisplaySurfaceGLES& Surface() { return *DisplayManager::Instance().mainDisplay()->surface(); }
  Pixel DrawablePixel(int x, int y) {
    MakeCurrentGLESContext(Surface().context);
    gGL.BindFramebuffer(GL_FRAMEBUFFER, 0);
    Pixel pixel{};
    gGL.ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
  }

  ShellScreen m_Screen{24.0f, 12.0f, 1.0f};
};

TEST_F(DisplayPresentGLES2Test, TheContextIsARealOpenGLES2One) {
  EXPECT_EQ(GetGLESContextAPIVersion(Surface().context), 2);
  EXPECT_EQ(gGL.BlitFramebuffer, nullptr);
  EXPECT_FALSE(GetGLESExtensionFlags().multisample) << "Mesa has no GL_APPLE_framebuffer_multisample";
}

TEST_F(DisplayPresentGLES2Test, PresentDrawsTheSystemBufferOverTheDrawable) {
  MakeCurrentGLESContext(Surface().context);
  gGL.BindFramebuffer(GL_FRAMEBUFFER, Surface().systemFramebuffer);
  gGL.Enable(GL_SCISSOR_TEST);
  gGL.Scissor(0, 0, 12, 12);
  gGL.ClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  gGL.Clear(GL_COLOR_BUFFER_BIT);
  gGL.Scissor(12, 0, 12, 12);
  gGL.ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  gGL.Clear(GL_COLOR_BUFFER_BIT);
  gGL.Viewport(1, 2, 3, 4);
  DisplayManager::Instance().present();

  // What the present changed is put back: the scissor test, the viewport and the bound framebuffer.
  GLint scissor = 0;
  GLint viewport[4] = {};
  GLint framebuffer = 0;
  gGL.GetIntegerv(GL_SCISSOR_TEST, &scissor);
  gGL.GetIntegerv(GL_VIEWPORT, viewport);
  gGL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  EXPECT_EQ(scissor, 1);
  EXPECT_EQ(viewport[2], 3);
  EXPECT_EQ(static_cast<GLuint>(framebuffer), Surface().systemFramebuffer);
  gGL.Disable(GL_SCISSOR_TEST);

  EXPECT_EQ(DrawablePixel(2, 6), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(DrawablePixel(21, 6), (Pixel{0, 0, 255, 255}));
}

TEST_F(DisplayPresentGLES2Test, MultisamplingFakedOnMakesBuffersTheDriverCanStore) {
  GetGLESExtensionFlags().multisample = true;
  DisplayManager::Instance().mainDisplay()->recreateSurface({4, -1, -1, true, true, false});
  EXPECT_NE(Surface().msaaFramebuffer, 0u);
  EXPECT_EQ(RenderFramebufferGLES(&Surface()), Surface().msaaFramebuffer);
  GetGLESExtensionFlags().multisample = false;
}

}  // namespace
