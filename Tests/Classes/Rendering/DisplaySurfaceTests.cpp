#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "Classes/Rendering/DisplayManager.h"
#include "Classes/Rendering/GLESSurface.h"
#include "Platform/GLES/EGLContext.h"
#include "Platform/GLES/MainDisplay.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Tests/Support/LogCapture.h"

namespace {

using Pixel = std::array<uint8_t, 4>;

// An OpenGL ES 3 main context (Mesa fixes the version per process) and GL entry points, made once.
void StartOpenGLES3() {
  static const bool started = [] {
    SelectHeadlessRenderingAPI(3);
    SetHeadlessDisplaySize(16, 16);
    if (!TryInitEAGLContext(3) || !MakeCurrentGLESContext(OrvexGetMainEAGLContext())) return false;
    ResolveGLCoreFunctions();
    ResolveGLESExtensionFunctions();
    ResolveGLES3CoreFunctions();
    InitRenderingGLES();
    return true;
  }();
  ASSERT_TRUE(started);
}

GLint AttachmentParameter(GLenum attachment, GLenum name) {
  using Query = void (*)(GLenum, GLenum, GLenum, GLint*);
  static const auto query =
      reinterpret_cast<Query>(LookupGLESProcAddress("glGetFramebufferAttachmentParameteriv"));
  GLint value = 0;
  query(GL_FRAMEBUFFER, attachment, name, &value);
  return value;
}

GLint RenderbufferParameter(GLuint renderbuffer, GLenum name) {
  using Query = void (*)(GLenum, GLenum, GLint*);
  static const auto query = reinterpret_cast<Query>(LookupGLESProcAddress("glGetRenderbufferParameteriv"));
  gGL.BindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  GLint value = 0;
  query(GL_RENDERBUFFER, name, &value);
  return value;
}

Pixel ReadPixel(GLuint framebuffer, int x, int y) {
  gGL.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  Pixel pixel{};
  gGL.ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  return pixel;
}

void Clear(GLuint framebuffer, float r, float g, float b) {
  gGL.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  gGL.ClearColor(r, g, b, 1.0f);
  gGL.Clear(GL_COLOR_BUFFER_BIT);
}

// The objects a surface holds, to see what a rebuild replaced.
struct SurfaceNames {
  uint32_t system, systemColor, target, targetTexture, msaa, msaaColor, depth;
  bool operator==(const SurfaceNames&) const = default;
};

SurfaceNames NamesOf(const OrvexDisplaySurfaceGLES& surface) {
  return {surface.systemFramebuffer, surface.systemColorRenderbuffer, surface.targetFramebuffer,
          surface.targetColorRT,     surface.msaaFramebuffer,         surface.msaaColorRenderbuffer,
          surface.depthRenderbuffer};
}

// A main screen of 32 × 16 points at scale 2 (a 64 × 32 drawable) and a second screen of 20 × 10 pixels.
class DisplaySurfaceTest : public testing::Test {
 protected:
  void SetUp() override {
    StartOpenGLES3();
    GetGLESExtensionFlags() = {true, true, true};
    DisplayManager::Initialize({&m_Main, &m_External});
  }
  void TearDown() override {
    DisplayManager::Shutdown();
    DisplayManager::SetDisplayListHandler(nullptr);
    MakeCurrentGLESContext(OrvexGetMainEAGLContext());
  }

  DisplayConnection& Main() { return *DisplayManager::Instance().mainDisplay(); }
  OrvexDisplaySurfaceGLES& Surface() { return *Main().surface(); }
  void Rebuild(int samples, int width = -1, int height = -1, bool color32 = true, bool depth24 = true) {
    Main().recreateSurface({samples, width, height, color32, depth24, false});
  }
  // Runs GL work in the main display's context.
  void InSurfaceContext() { MakeCurrentGLESContext(Surface().context); }

  ShellScreen m_Main{32.0f, 16.0f, 2.0f};
  ShellScreen m_External{20.0f, 10.0f, 1.0f};
  RenderSurfaceBase m_Unused;
};

TEST_F(DisplaySurfaceTest, DrawableSizedTargetRendersStraightIntoTheSystemBufferAndPresentsIt) {
  Rebuild(0);
  const OrvexDisplaySurfaceGLES& surface = Surface();
  EXPECT_EQ(surface.systemWidth, 64u);
  EXPECT_EQ(surface.systemHeight, 32u);
  EXPECT_EQ(surface.targetWidth, 64u);
  EXPECT_NE(surface.systemFramebuffer, 0u);
  EXPECT_EQ(NamesOf(surface).target, 0u);
  EXPECT_EQ(NamesOf(surface).msaa, 0u);
  EXPECT_EQ(surface.systemColorBuffer, nullptr);
  EXPECT_EQ(surface.systemDepthBuffer, nullptr);
  EXPECT_EQ(RenderFramebufferGLES(&surface), surface.systemFramebuffer);

  InSurfaceContext();
  Clear(surface.systemFramebuffer, 1.0f, 0.0f, 0.0f);
  Clear(0, 0.0f, 0.0f, 1.0f);
  DisplayManager::Instance().present();
  EXPECT_EQ(ReadPixel(0, 0, 0), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(ReadPixel(0, 63, 31), (Pixel{255, 0, 0, 255}));
}

TEST_F(DisplaySurfaceTest, SampleCountsBelowTwoMakeNoMultisampledBuffers) {
  for (const int samples : {0, 1}) {
    Rebuild(samples);
    EXPECT_EQ(Surface().msaaFramebuffer, 0u) << samples;
    EXPECT_EQ(RenderFramebufferGLES(&Surface()), Surface().systemFramebuffer) << samples;
  }
}

TEST_F(DisplaySurfaceTest, FourSamplesRenderMultisampledAndResolveIntoTheSystemBuffer) {
  Rebuild(4);
  const OrvexDisplaySurfaceGLES& surface = Surface();
  ASSERT_NE(surface.msaaFramebuffer, 0u);
  EXPECT_EQ(RenderFramebufferGLES(&surface), surface.msaaFramebuffer);
  InSurfaceContext();
  EXPECT_EQ(RenderbufferParameter(surface.msaaColorRenderbuffer, GL_RENDERBUFFER_SAMPLES), 4);
  EXPECT_EQ(RenderbufferParameter(surface.depthRenderbuffer, GL_RENDERBUFFER_SAMPLES), 4);

  Clear(surface.systemFramebuffer, 0.0f, 0.0f, 0.0f);
  Clear(surface.msaaFramebuffer, 0.0f, 1.0f, 0.0f);
  DisplayManager::Instance().present();
  EXPECT_EQ(ReadPixel(surface.systemFramebuffer, 10, 10), (Pixel{0, 255, 0, 255}));
  EXPECT_EQ(ReadPixel(0, 10, 10), (Pixel{0, 255, 0, 255}));
}

TEST_F(DisplaySurfaceTest, MultisamplingStaysOffWithoutTheExtension) {
  GetGLESExtensionFlags().multisample = false;
  Rebuild(4);
  EXPECT_EQ(Surface().msaaFramebuffer, 0u);
  EXPECT_EQ(Surface().msaaSampleCount, 0);
}

TEST_F(DisplaySurfaceTest, ALargerTargetGetsItsOwnTextureAndWidthZeroFollowsTheDrawableAgain) {
  Rebuild(0, 128, 64);
  OrvexDisplaySurfaceGLES& surface = Surface();
  EXPECT_EQ(surface.targetWidth, 128u);
  EXPECT_EQ(surface.targetHeight, 64u);
  ASSERT_NE(surface.targetFramebuffer, 0u);
  ASSERT_NE(surface.targetColorRT, 0u);
  EXPECT_EQ(RenderFramebufferGLES(&surface), surface.targetFramebuffer);
  InSurfaceContext();
  gGL.BindFramebuffer(GL_FRAMEBUFFER, surface.targetFramebuffer);
  EXPECT_EQ(gGL.CheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  EXPECT_EQ(RenderbufferParameter(surface.depthRenderbuffer, GL_RENDERBUFFER_WIDTH), 128);

  Rebuild(0, 0, 0);
  EXPECT_EQ(surface.targetWidth, 64u);
  EXPECT_EQ(surface.targetFramebuffer, 0u);
  EXPECT_EQ(surface.targetColorRT, 0u);
  EXPECT_EQ(RenderbufferParameter(surface.depthRenderbuffer, GL_RENDERBUFFER_WIDTH), 64);
}

TEST_F(DisplaySurfaceTest, RepeatingTheSameParametersRebuildsNothing) {
  Rebuild(4, 100, 50);
  const SurfaceNames before = NamesOf(Surface());
  Rebuild(4, 100, 50);
  EXPECT_EQ(NamesOf(Surface()), before);
  Rebuild(2, 100, 50);
  EXPECT_EQ(NamesOf(Surface()).system, before.system);
  EXPECT_NE(NamesOf(Surface()).msaaColor, 0u);
}

TEST_F(DisplaySurfaceTest, ColourFormatsFollowTheSettings) {
  for (const auto& [color32, format] : {std::pair{true, 0x8058u}, std::pair{false, 0x8D62u}}) {
    DisplayManager::Shutdown();
    DisplayManager::Initialize({&m_Main});
    Rebuild(0, -1, -1, color32);
    EXPECT_EQ(Surface().colorFormat, format);
    InSurfaceContext();
    EXPECT_EQ(static_cast<uint32_t>(
                  RenderbufferParameter(Surface().systemColorRenderbuffer, GL_RENDERBUFFER_INTERNAL_FORMAT)),
              format);
    MakeCurrentGLESContext(OrvexGetMainEAGLContext());
  }
}

// One surface through every depth setting (a depth-precision change rebuilds the depth buffer): each rebuild
// attaches only its own buffer.
TEST_F(DisplaySurfaceTest, DepthFormatsFollowTheSettingsAndPackedOnesAttachAsStencilToo) {
  struct Case {
    bool depth24, packed;
    uint32_t depthFormat;
    bool stencil;
  };
  const Case cases[] = {
      {true, true, 0x88F0, true},    {false, true, 0x81A5, false}, {true, false, 0x81A6, false},
      {false, false, 0x81A5, false}, {true, true, 0x88F0, true},
  };
  for (const Case& test : cases) {
    GetGLESExtensionFlags().packedDepthStencil = test.packed;
    Rebuild(0, -1, -1, true, test.depth24);
    const OrvexDisplaySurfaceGLES& surface = Surface();
    EXPECT_EQ(surface.depthFormat, test.depthFormat);
    InSurfaceContext();
    gGL.BindFramebuffer(GL_FRAMEBUFFER, surface.systemFramebuffer);
    EXPECT_EQ(AttachmentParameter(GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
              static_cast<GLint>(surface.depthRenderbuffer));
    EXPECT_EQ(AttachmentParameter(GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
              test.stencil ? static_cast<GLint>(surface.depthRenderbuffer) : 0)
        << test.depthFormat;
    MakeCurrentGLESContext(OrvexGetMainEAGLContext());
  }
}

TEST_F(DisplaySurfaceTest, ASecondDisplaysResolutionWaitsForItsNextPresent) {
  DisplayManager& manager = DisplayManager::Instance();
  int width = 0;
  int height = 0;
  OrvexDisplayManagerSystemExtents(&m_External, &width, &height);
  EXPECT_EQ(width, 20);
  EXPECT_EQ(height, 10);
  OrvexDisplayManagerSetRenderingResolution(&m_External, 40, 20);
  EXPECT_EQ(manager.display(&m_External)->surface()->targetWidth, 20u);
  manager.present();
  EXPECT_EQ(manager.display(&m_External)->surface()->targetWidth, 40u);
  EXPECT_EQ(manager.display(&m_External)->surface()->targetHeight, 20u);
}

int g_DisplayListUpdates = 0;

TEST_F(DisplaySurfaceTest, ADisconnectedScreenIsReleasedAndItsHandleAnswersNothing) {
  DisplayManager& manager = DisplayManager::Instance();
  g_DisplayListUpdates = 0;
  DisplayManager::SetDisplayListHandler([] { ++g_DisplayListUpdates; });
  int width = 0;
  int height = 0;
  OrvexDisplayManagerSystemExtents(&m_External, &width, &height);
  manager.screenDidDisconnect(&m_External);
  EXPECT_EQ(g_DisplayListUpdates, 1);
  EXPECT_EQ(manager.displayCount(), 1);
  EXPECT_FALSE(manager.displayAvailable(&m_External));

  OrvexDisplayManagerSystemExtents(&m_External, &width, &height);
  RenderSurfaceHandle color = &m_Unused;
  RenderSurfaceHandle depth = &m_Unused;
  OrvexDisplayManagerRenderingBuffers(&m_External, &color, &depth);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  EXPECT_EQ(color, nullptr);
  EXPECT_EQ(depth, nullptr);

  manager.screenDidConnect(&m_External);
  EXPECT_EQ(g_DisplayListUpdates, 2);
  EXPECT_EQ(manager.screens().back(), &m_External);
}

TEST_F(DisplaySurfaceTest, GLErrorsArePrintedWithTheirPlace) {
  LogCapture log;
  gGL.BindFramebuffer(0x1234, 0);
  CheckGLESError("Somewhere", 12);
  EXPECT_EQ(log.Text(), "OpenGLES error 0x0500 in Somewhere:12\n");
  CheckGLESError("Somewhere", 13);
  EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
