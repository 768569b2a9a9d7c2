#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/OpenGLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/OpenGLES2/RenderSurfaceGLES2.h"
#include "Tests/Support/GLCallRecorder.h"
#include "Tests/Support/GLDrawing.h"
#include "Tests/Support/GLTestDevice.h"
#include "Tests/Support/LogCapture.h"

namespace {

using RenderTargets = GLES20DeviceTest;

constexpr int kRenderTextureARGB32 = 0, kDepth24 = 2;

struct TextureTarget {
  RenderSurfaceHandle color;
  RenderSurfaceHandle depth;
};

TextureTarget CreateTarget(GfxDevice& device, int size,
                           TextureDimension dimension = TextureDimension::Dim2D) {
  TextureTarget target{device.CreateRenderColorSurface(device.CreateTextureID(), size, size, 1, 0, dimension,
                                                       kRenderTextureARGB32, 0),
                       device.CreateRenderDepthSurface(0, size, size, 1, 0, kDepth24, 0)};
  UseNoTextureStages(device);
  return target;
}

void TargetBackBuffer(GfxDevice& device) {
  RenderSurfaceHandle back = device.GetBackBufferColorSurface();
  device.SetRenderTargets(1, &back, device.GetBackBufferDepthSurface(), 0, -1);
}

void Destroy(GfxDevice& device, TextureTarget& target) {
  device.DestroyRenderSurface(target.color);
  device.DestroyRenderSurface(target.depth);
}

TEST_F(RenderTargets, DrawingIntoATextureLeavesTheBackBufferAlone) {
  TextureTarget target = CreateTarget(Device(), 16);
  ClearBackBuffer(0, 0, 1, 1);
  Device().SetRenderTargets(1, &target.color, target.depth, 0, -1);
  Device().SetViewport(0, 0, 16, 16);
  DrawFullScreenTriangle(Device(), 1, 0, 0, 1);
  EXPECT_EQ(ReadPixel(8, 8), (std::array<uint8_t, 4>{255, 0, 0, 255}));
  TargetBackBuffer(Device());
  Device().ApplyPendingRenderTarget();
  EXPECT_EQ(ReadPixel(8, 8), (std::array<uint8_t, 4>{0, 0, 255, 255}));
  Destroy(Device(), target);
}

TEST_F(RenderTargets, SettingTheSameTargetTwiceCountsOneChange) {
  TextureTarget target = CreateTarget(Device(), 16);
  Device().SetRenderTargets(1, &target.color, target.depth, 0, -1);
  Device().ApplyPendingRenderTarget();  // makes the target's framebuffer
  TargetBackBuffer(Device());
  Device().ApplyPendingRenderTarget();
  Device().ResetFrameStats();
  GLCallRecorder recorder;
  Device().SetRenderTargets(1, &target.color, target.depth, 0, -1);
  Device().SetRenderTargets(1, &target.color, target.depth, 0, -1);
  Device().ApplyPendingRenderTarget();
  Device().ApplyPendingRenderTarget();
  EXPECT_EQ(Device().GetFrameStats().GetCounters().renderTargetChanges, 1);
  EXPECT_EQ(recorder.Count("BindFramebuffer"), 1);
  Destroy(Device(), target);
}

TEST_F(RenderTargets, DestroyingThePendingTargetFallsBackToTheBackBuffer) {
  TextureTarget target = CreateTarget(Device(), 16);
  Device().SetRenderTargets(1, &target.color, target.depth, 0, -1);
  LogCapture log;
  RenderSurfaceHandle color = target.color;
  Device().DestroyRenderSurface(target.color);
  EXPECT_EQ(target.color, nullptr);
  EXPECT_TRUE(
      log.Contains("RenderTexture warning: Destroying active render texture. Switching to main context."));
  EXPECT_EQ(Device().GetActiveRenderColorSurface(0), Device().GetBackBufferColorSurface());
  EXPECT_NE(Device().GetActiveRenderColorSurface(0), color);
  Device().DestroyRenderSurface(target.depth);
}

TEST_F(RenderTargets, CubeFacesOutsideTheRangeAttachTheLastFace) {
  TextureTarget target = CreateTarget(Device(), 8, TextureDimension::DimCube);
  ASSERT_NE(target.color, nullptr);
  GLCallRecorder recorder;
  Device().SetRenderTargets(1, &target.color, target.depth, 0, 7);
  Device().ApplyPendingRenderTarget();
  bool attached = false;
  for (const GLCallRecorder::Call& call : recorder.Calls())
    if (call.name == "FramebufferTexture2D" && call.args[1] == GL_COLOR_ATTACHMENT0)
      attached = call.args[2] == GL_TEXTURE_CUBE_MAP_NEGATIVE_Z;
  EXPECT_TRUE(attached);
  Destroy(Device(), target);
}

TEST_F(RenderTargets, GrabCopiesTheCurrentTargetIntoATexture) {
  TextureTarget grabbed = CreateTarget(Device(), 16);
  ClearBackBuffer(0, 1, 0, 1);
  Device().GrabIntoRenderTexture(grabbed.color, 0, 0, 16, 16);
  SetSingleTextureStage(Device(), grabbed.color->textureID, kCombineReplaceTexture, kCombineReplaceTexture);
  ClearBackBuffer(0, 0, 0, 1);
  DrawFullScreenTriangle(Device(), 1, 1, 1, 1);
  EXPECT_EQ(ReadPixel(32, 32), (std::array<uint8_t, 4>{0, 255, 0, 255}));
  Destroy(Device(), grabbed);
}

TEST_F(RenderTargets, BackBufferFormatsAndDepth) {
  EXPECT_EQ(GLES2RenderTargets::BackBufferFormatFor(5, 6, 5, 0), 4);
  EXPECT_EQ(GLES2RenderTargets::BackBufferFormatFor(4, 4, 4, 4), 5);
  EXPECT_EQ(GLES2RenderTargets::BackBufferFormatFor(8, 8, 8, 8), 0);
  TargetBackBuffer(Device());
  Device().ApplyPendingRenderTarget();
  Device().UpdateBackBufferDepthFormat();
  EXPECT_EQ(Device().GetBackBufferDepthFormat(), 2);  // the display has 24 depth bits
  EXPECT_EQ(Device().GetDefaultRTFormat(), 0);
}

TEST_F(RenderTargets, UnsupportedFormatsMakeNoSurface) {
  GetDeviceCaps().supportsRenderTextureFormat[kRenderTextureARGB32] = false;
  EXPECT_EQ(
      Device().CreateRenderColorSurface(1, 4, 4, 1, 0, TextureDimension::Dim2D, kRenderTextureARGB32, 0),
      nullptr);
}

TEST_F(RenderTargets, FramesClearTheBackBufferAndPresent) {
  ClearBackBuffer(1, 1, 1, 1);
  Device().BeginFrame();
  EXPECT_TRUE(Device().IsInsideFrame());
  DrawFullScreenTriangle(Device(), 0, 0, 0, 0, 2.0f);  // behind the far plane: draws nothing
  EXPECT_EQ(ReadPixel(4, 4), (std::array<uint8_t, 4>{0, 0, 0, 255}));
  Device().EndFrame();
  EXPECT_FALSE(Device().IsInsideFrame());
  Device().PresentFrame();
  EXPECT_TRUE(Device().HandleInvalidState());
  EXPECT_TRUE(Device().IsValidState());
}

}  // namespace
