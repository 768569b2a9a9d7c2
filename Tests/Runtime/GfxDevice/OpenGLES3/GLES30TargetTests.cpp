// OpenGL ES 3 render targets on Mesa: the framebuffer cache, multisampled surfaces and their resolve,
// discards, screenshots and grabs (from an 8-bit and from a 565 back buffer).
#include <gtest/gtest.h>

#include <vector>

#include "Platform/GLES/EGLContext.h"
#include "Runtime/GfxDevice/OpenGLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/OpenGLES3/RenderSurfaceGLES30.h"
#include "Runtime/GfxDevice/OpenGLESCommon/GLFunctions.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLDrawing.h"
#include "Tests/Support/GLES3TestDevice.h"
#include "Tests/Support/LogCapture.h"

namespace {

using GLES30Targets = GLES30DeviceTest;

constexpr int kTargetARGB32 = 0, kTargetARGBHalf = 2, kTargetR8 = 16;
constexpr int kTargetDepth24 = 2;

struct Target {
  RenderSurfaceHandle color;
  RenderSurfaceHandle depth;
};

// Making a texture target binds its texture on unit 0; no texture stage stays in use, so draws do not
// sample the target they render into.
Target CreateTarget(GfxDevice& device, int size, int samples = 1, int format = kTargetARGB32) {
  Target target{device.CreateRenderColorSurface(device.CreateTextureID(), size, size, samples, 0,
                                                TextureDimension::Dim2D, format, 0),
                device.CreateRenderDepthSurface(0, size, size, samples, 2, kTargetDepth24, 0)};
  UseNoTextureStages(device);
  return target;
}

void Destroy(GfxDevice& device, Target& target) {
  device.DestroyRenderSurface(target.color);
  device.DestroyRenderSurface(target.depth);
}

std::array<uint8_t, 4> ReadSurfacePixel(GfxDeviceGLES30& device, RenderSurfaceHandle surface, int x, int y) {
  FramebufferSetup setup;
  setup.colorCount = 1;
  setup.colors[0] = AsGLES30(surface);
  gGL.BindFramebuffer(GL_FRAMEBUFFER, device.GetFramebufferCache().FindOrCreate(setup)->name);
  gGL.ReadBuffer(GL_COLOR_ATTACHMENT0);
  std::array<uint8_t, 4> pixel{};
  gGL.ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  return pixel;
}

TEST_F(GLES30Targets, TheSameTargetsBindOnceAndCountOneSwitch) {
  Target target = CreateTarget(Device(), 16);
  Device().SetRenderTargets(1, &target.color, target.depth, 0, -1);  // makes its framebuffer
  TargetBackBuffer();
  Device().ResetFrameStats();
  GLCallRecorder recorder;
  Device().SetRenderTargets(1, &target.color, target.depth, 0, -1);
  Device().SetRenderTargets(1, &target.color, target.depth, 0, -1);
  EXPECT_EQ(recorder.Count("BindFramebuffer", GL_FRAMEBUFFER), 1);
  EXPECT_EQ(Device().GetFrameStats().GetCounters().renderTargetChanges, 1);
  TargetBackBuffer();
  Destroy(Device(), target);
}

TEST_F(GLES30Targets, DrawsLandInTheTargetAndLeaveTheDisplayAlone) {
  Target target = CreateTarget(Device(), 16);
  ClearTarget(0, 0, 1, 1);
  Device().SetRenderTargets(1, &target.color, target.depth, 0, -1);
  Device().SetViewport(0, 0, 16, 16);
  DrawFullScreenTriangle(Device(), 1, 0, 0, 1);
  EXPECT_EQ(ReadPixel(8, 8), (std::array<uint8_t, 4>{255, 0, 0, 255}));
  TargetBackBuffer();
  EXPECT_EQ(ReadPixel(8, 8), (std::array<uint8_t, 4>{0, 0, 255, 255}));
  Destroy(Device(), target);
}

TEST_F(GLES30Targets, AMultisampledTextureTargetIsARenderbufferResolvedIntoTheTexture) {
  Target msaa = CreateTarget(Device(), 16, 4);
  ASSERT_EQ(AsGLES30(msaa.color)->GetKind(), RenderSurfaceGLES30::kRenderbuffer);
  EXPECT_EQ(msaa.color->samples, 4);
  Target resolved = CreateTarget(Device(), 16);
  ASSERT_EQ(AsGLES30(resolved.color)->GetKind(), RenderSurfaceGLES30::kTexture2D);
  Device().SetRenderTargets(1, &msaa.color, msaa.depth, 0, -1);
  Device().SetViewport(0, 0, 16, 16);
  ClearTarget(0, 1, 0, 1);
  Device().ResolveColorSurface(msaa.color, resolved.color);
  EXPECT_EQ(ReadSurfacePixel(Device(), resolved.color, 5, 5), (std::array<uint8_t, 4>{0, 255, 0, 255}));
  TargetBackBuffer();
  RebindActiveFramebuffer();
  Destroy(Device(), msaa);
  Destroy(Device(), resolved);
}

TEST_F(GLES30Targets, ADiscardOfAnUnboundSurfaceHappensAtItsNextBindOnce) {
  Target first = CreateTarget(Device(), 8), second = CreateTarget(Device(), 8);
  GLCallRecorder recorder;
  Device().DiscardContents(first.color);
  EXPECT_EQ(recorder.Count("InvalidateFramebuffer"), 0);
  for (int round = 0; round < 2; ++round) {
    Device().SetRenderTargets(1, &first.color, first.depth, 0, -1);
    Device().SetRenderTargets(1, &second.color, second.depth, 0, -1);
  }
  EXPECT_EQ(recorder.Count("InvalidateFramebuffer"), 1);
  // Discarding a bound surface invalidates at once.
  Device().DiscardContents(second.depth);
  EXPECT_EQ(recorder.Count("InvalidateFramebuffer"), 2);
  TargetBackBuffer();
  Destroy(Device(), first);
  Destroy(Device(), second);
}

TEST_F(GLES30Targets, DestroyingASurfaceRemovesEveryFramebufferThatUsesIt) {
  Target target = CreateTarget(Device(), 8);
  RenderSurfaceHandle other = Device().CreateRenderColorSurface(0, 8, 8, 1, 0, TextureDimension::Dim2D, 0, 0);
  const size_t before = Device().GetFramebufferCache().GetFramebufferCount();
  Device().SetRenderTargets(1, &other, target.depth, 0, -1);
  Device().SetRenderTargets(1, &target.color, target.depth, 0, -1);
  EXPECT_EQ(Device().GetFramebufferCache().GetFramebufferCount(), before + 2);
  Device().DestroyRenderSurface(target.depth);
  EXPECT_EQ(Device().GetFramebufferCache().GetFramebufferCount(), before);
  EXPECT_EQ(Device().GetActiveFramebuffer(), Device().GetDefaultFramebuffer());
  Device().DestroyRenderSurface(target.color);
  Device().DestroyRenderSurface(other);
}

TEST_F(GLES30Targets, IncompleteFramebuffersAreReportedByStatus) {
  RenderSurfaceHandle color =
      Device().CreateRenderColorSurface(0, 8, 8, 1, 0, TextureDimension::Dim2D, 0, 0x40);
  LogCapture log;
  Device().SetRenderTargets(1, &color, nullptr, 0, -1);
  EXPECT_TRUE(log.Contains("Framebuffer is not complete: INCOMPLETE_MISSING_ATTACHMENT"));
  TargetBackBuffer();
  Device().DestroyRenderSurface(color);
}

TEST_F(GLES30Targets, ScreenshotsReadResolvedPixelsOrRefuseUnreadableFormats) {
  Target msaa = CreateTarget(Device(), 16, 2);
  Device().SetRenderTargets(1, &msaa.color, msaa.depth, 0, -1);
  Device().SetViewport(0, 0, 16, 16);
  ClearTarget(1, 0, 1, 1);
  std::vector<uint8_t> pixels(4 * 4 * 4, 0);
  ASSERT_TRUE(Device().CaptureScreenshot(0, 8, 4, 4, pixels.data()));
  EXPECT_EQ((std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4)),
            (std::vector<uint8_t>{255, 0, 255, 255}));

  Target half = CreateTarget(Device(), 8, 1, kTargetARGBHalf);
  Device().SetRenderTargets(1, &half.color, half.depth, 0, -1);
  LogCapture log;
  GLCallRecorder recorder;
  EXPECT_FALSE(Device().CaptureScreenshot(0, 0, 4, 4, pixels.data()));
  EXPECT_TRUE(log.Contains("Active FBO is not compatible with screenshots"));
  EXPECT_EQ(recorder.Count("ReadPixels"), 0);
  TargetBackBuffer();
  Destroy(Device(), msaa);
  Destroy(Device(), half);
}

// A grab from a 565 back buffer with no framebuffer active: into an 8-bit RGBA texture it must blit (the
// back buffer has fewer channels), into a one-channel texture it may copy.
TEST(GLES30Grab, From565BackBufferRGBA8IsBlittedAndR8Copied) {
  GfxDeviceGLES30& shared = GetTestGLES30Device();
  GLESContext* context = CreateGLESContext(3, 16, 16, GLESColorFormat::kRGB565);
  ASSERT_NE(context, nullptr);
  ASSERT_TRUE(MakeCurrentGLESContext(context));
  {
    GfxDeviceGLES30 device;  // on the 565 context, with no default framebuffer: nothing is active
    SetGfxDevice(&device);
    gGL.ClearColor(1, 0, 0, 1);
    gGL.Clear(GL_COLOR_BUFFER_BIT);
    struct Case {
      int format;
      const char* path;
      std::array<uint8_t, 4> pixel;
    };
    const Case cases[] = {{kTargetARGB32, "BlitFramebuffer", {255, 0, 0, 255}},
                          {kTargetR8, "CopyTexSubImage2D", {255, 0, 0, 255}}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.path);
      RenderSurfaceHandle texture = device.CreateRenderColorSurface(device.CreateTextureID(), 8, 8, 1, 0,
                                                                    TextureDimension::Dim2D, c.format, 0);
      GLCallRecorder recorder;
      device.GrabIntoRenderTexture(texture, 0, 0, 8, 8);
      EXPECT_EQ(recorder.Count(c.path), 1);
      EXPECT_EQ(recorder.Count(c.format == kTargetR8 ? "BlitFramebuffer" : "CopyTexSubImage2D"), 0);
      EXPECT_EQ(ReadSurfacePixel(device, texture, 4, 4), c.pixel);
      device.DestroyRenderSurface(texture);
    }
    SetGfxDevice(nullptr);
  }
  shared.AcquireThreadOwnership();
  DestroyGLESContext(context);
}

}  // namespace
